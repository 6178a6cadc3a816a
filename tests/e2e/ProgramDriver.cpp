// The end-to-end driver.
#include "ProgramDriver.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "TestEnvironment.h"
#include "texts/Texts.h"
#include "win32/WinePaths.h"

namespace morvasket::e2e {
namespace {

// This limit applies to one message, not one operation: TextOf sends two per round, so reading a
// text can take longer than this. SMTO_ABORTIFHUNG ends a wait sooner when the system counts the
// program as hung.
constexpr UINT kSendTimeoutMs = 10000;

// Carries the search into the EnumWindows callback and the matches back out. `windowClass` is only
// borrowed, so its text must outlive the enumeration.
struct Search {
    DWORD processId;
    const char* windowClass;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // A class name longer than 63 characters arrives cut and cannot match; the names sought here
    // are far shorter.
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (owner == search->processId && std::string(className) == search->windowClass) {
        search->found.push_back(window);
    }
    // FALSE would stop the enumeration at this window, and the callers need every match.
    return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD processId, const char* windowClass) {
    // EnumWindows makes its callbacks before it returns, so the address of this local stays valid
    // throughout.
    Search search{processId, windowClass, {}};
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

std::wstring Wide(const std::string& text) {
    // An ANSI text never needs more UTF-16 units than it has bytes, so this size is enough, and
    // the resize below trims the surplus of double-byte characters. An empty text or a failed
    // conversion gives an empty string, not an exception.
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}

std::wstring ProgramFolder() {
    const char* folder = std::getenv("MORVASKET_PROGRAM_DIR");
    // A variable that is set but empty counts as unset.
    return Wide(testing::WindowsPath(folder != nullptr && *folder != '\0' ? folder : MORVASKET_BIN_DIR));
}

PROCESS_INFORMATION StartProgram(const std::wstring& folder, int showCommand, const std::wstring& switches) {
    const std::wstring program = folder + L"\\morvasket.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The test is not "> 0" because 0 is SW_HIDE, a show state of its own. With -1 the flag stays
    // off and the program gets its default state.
    if (showCommand >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    // CreateProcessW may write into its command line, so this must be a modifiable string. The
    // quotes keep a folder with spaces in one argument: `C:\a b` with switch `/x` gives `"C:\a
    // b\morvasket.exe" /x`.
    std::wstring commandLine = L"\"" + program + L"\"" + (switches.empty() ? L"" : L" " + switches);
    PROCESS_INFORMATION process{};
    // No handles are inherited, so the program cannot keep files of the test open. Its current
    // folder is its own folder, not the test's.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &process)) {
        throw std::runtime_error("cannot start the program, error " + std::to_string(::GetLastError()));
    }
    return process;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds step) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            // One more look after the deadline catches a condition that came true since the last
            // check. The condition thus runs even with a limit of zero, and one that itself blocks
            // can overrun the limit.
            return condition();
        }
        std::this_thread::sleep_for(step);
    }
}

// The length and the text are two messages, and the program may change the
// text between them: a text that grew meanwhile would come back cut to the
// old length and look like a text of its own. The buffer has room for one
// character more than the length told, so a text that fills it grew, and is
// read again.
std::string TextOf(HWND window) {
    for (;;) {
        DWORD_PTR length = 0;
        if (!::SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) {
            throw std::runtime_error("the program did not answer WM_GETTEXTLENGTH");
        }
        // For a length of 5 the buffer is 7: WM_GETTEXT copies at most 6 characters and the
        // terminator. A result of 6 means that the text grew, while 5 or fewer is complete, also
        // when the text shrank meanwhile.
        std::string text(length + 2, '\0');
        DWORD_PTR copied = 0;
        if (!::SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                                   SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied)) {
            throw std::runtime_error("the program did not answer WM_GETTEXT");
        }
        if (copied <= length) {
            text.resize(copied);
            return text;
        }
    }
}

Program::Program(int showCommand) : Program(ProgramFolder(), showCommand) {}

Program::Program(const std::wstring& folder, int showCommand, const std::wstring& switches) {
    InstallWindowFont();
    process_ = StartProgram(folder, showCommand, switches);
    // Its window, found by its caption (in the system's language) among the
    // program's own windows; in a normal start it is shown once the creation
    // handler has run.
    const bool found = WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows(process_.dwProcessId, "TForm1")) {
                // GetWindowText on another process's window reads the stored caption without
                // sending a message, so a program still busy starting cannot block this poll.
                char caption[64] = {};
                ::GetWindowTextA(window, caption, sizeof caption);
                if (std::string(caption) == morvasket::Text(TextId::Form1Caption) &&
                    (showCommand >= 0 || ::IsWindowVisible(window))) {
                    form_ = window;
                    return true;
                }
            }
            return false;
        },
        30s);
    if (!found) {
        // The destructor does not run for a constructor that throws, so the process must be ended
        // and its handles closed here.
        End();
        throw std::runtime_error("the program's window did not appear");
    }
}

Program::~Program() { End(); }

// Called by the destructor and by a failed constructor. After Kill or an earlier End the process
// handle is null and nothing is done.
void Program::End() noexcept {
    if (process_.hProcess == nullptr) {
        return;
    }
    // Up to five rounds of 4 s each, then the process is terminated. Boxes are answered before the
    // form is asked to close, since a modal box holds up the form; a box that the closing itself
    // raises is answered in the next round. Messages are posted so that a busy program cannot
    // block the caller here.
    for (int attempt = 0; attempt < 5 && ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; ++attempt) {
        for (HWND box : DialogBoxes()) {
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        // `form_` is still null when the constructor never found the window; the rounds then only
        // answer boxes and wait.
        if (form_ != nullptr && ::IsWindow(form_)) {
            ::PostMessageA(form_, WM_CLOSE, 0, 0);
        }
        ::WaitForSingleObject(process_.hProcess, 4000);
    }
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_.hProcess, 1);
        ::WaitForSingleObject(process_.hProcess, 5000);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
    process_ = {};
}

HWND Program::Control(ControlId id) const { return ::GetDlgItem(form_, static_cast<int>(id)); }

LRESULT Program::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    // The system carries texts across processes for its own messages, such as WM_SETTEXT. For
    // messages from WM_USER up it passes a pointer as a bare number, which means nothing in the
    // program.
    if (!::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) {
        throw std::runtime_error("the program did not answer message " + std::to_string(message));
    }
    return static_cast<LRESULT>(result);
}

void Program::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    ::PostMessageA(window, message, wParam, lParam);
}

// Being sent, the click returns only after the button's handler has. A handler that stays in a
// modal box past the send limit makes this throw.
void Program::Click(ControlId id) const { Send(Control(id), BM_CLICK); }

void Program::Type(HWND window, const std::string& text) const {
    for (char c : text) {
        // Without the cast, a character above 0x7F would be sign-extended where char is signed:
        // 0xE4 would arrive as 0xFF...E4. The last argument is a repeat count of one.
        Post(window, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
}

HWND Program::Focus() const {
    GUITHREADINFO info{};
    // The call fails unless the size is set; the zeroed structure then gives a null focus.
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(process_.dwThreadId, &info);
    return info.hwndFocus;
}

std::vector<HWND> Program::DialogBoxes() const {
    std::vector<HWND> boxes;
    // This is the system's class for dialogs, shared by message boxes and the open dialog, so
    // callers must tell them apart themselves.
    for (HWND window : TopLevelWindows(process_.dwProcessId, "#32770")) {
        if (::IsWindowVisible(window)) {
            boxes.push_back(window);
        }
    }
    return boxes;
}

std::string MessageOf(HWND box) {
    std::string message;
    for (HWND child = ::FindWindowExA(box, nullptr, "Static", nullptr); child != nullptr;
         child = ::FindWindowExA(box, child, "Static", nullptr)) {
        if (const std::string text = TextOf(child); !text.empty()) {
            // Later texts overwrite earlier ones, because a message box's icon is a "Static" child
            // too.
            message = text;
        }
    }
    return message;
}

HWND Program::WaitForDialogBox(std::chrono::milliseconds limit) const {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            const auto boxes = DialogBoxes();
            box = boxes.empty() ? nullptr : boxes.front();
            return box != nullptr;
        },
        limit);
    return box;
}

HWND Program::WaitForOpenDialog(std::chrono::milliseconds limit) const {
    HWND dialog = nullptr;
    const bool shown = WaitUntil(
        [&] {
            const auto boxes = DialogBoxes();
            dialog = boxes.empty() ? nullptr : boxes.front();
            return dialog != nullptr && ::GetDlgItem(dialog, kFileNameBox) != nullptr;
        },
        limit);
    // `dialog` may be set although its file name box never came, so the result of the wait
    // decides, unlike in WaitForDialogBox, where the handle alone tells.
    return shown ? dialog : nullptr;
}

bool Program::ChooseInOpenDialog(HWND dialog, const std::wstring& path) const {
    DWORD_PTR ignored = 0;
    // The wide call keeps characters that the ANSI code page lacks, which Send would lose.
    if (!::SendMessageTimeoutW(::GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                               SMTO_ABORTIFHUNG, 10000, &ignored)) {
        return false;
    }
    // Posted, so this does not wait for what OK leads to; true says only that the path was
    // delivered. WaitForReportAfter waits for the outcome.
    Post(dialog, WM_COMMAND, IDOK, 0);
    return true;
}

HWND Program::WaitForReportAfter(HWND dialog, std::chrono::milliseconds limit) const {
    HWND box = nullptr;
    const bool shown = WaitUntil(
        [&] {
            for (HWND candidate : DialogBoxes()) {
                if (candidate != dialog) {
                    box = candidate;
                }
            }
            // The report can appear while the dialog is still on the screen, so both are required.
            // A destroyed dialog also counts as not visible.
            return box != nullptr && !::IsWindowVisible(dialog);
        },
        limit);
    return shown ? box : nullptr;
}

HWND Program::WaitForMenu(std::chrono::milliseconds limit) const {
    HWND menu = nullptr;
    WaitUntil(
        [&] {
            // The system's window class for popup menus.
            for (HWND window : TopLevelWindows(process_.dwProcessId, "#32768")) {
                if (::IsWindowVisible(window)) {
                    menu = window;
                    return true;
                }
            }
            return false;
        },
        limit);
    return menu;
}

void Program::Close() const { Post(form_, WM_CLOSE); }

bool StartProcessingALargeSave(const Program& program, const std::string& source) {
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Busy"));
    // Start comes before the copy, so the save arrives while the program is already capturing.
    program.Click(ControlId::Start);
    CopyTo(RealSave("podolinskye_NEWGAME1.GM2"), source);
    return WaitUntil(
        [&] {
            const std::string status = program.Text(ControlId::Now);
            // Any text but these two waiting ones counts as processing, so they must match the
            // program's texts exactly, trailing spaces included.
            return !status.empty() && status != "save seen, a short wait...  " &&
                   status != "the game is still writing the save...  ";
        },
        60s, 2ms);
}

void Program::Kill() {
    if (process_.hProcess == nullptr) {
        return;
    }
    ::TerminateProcess(process_.hProcess, 9);
    ::WaitForSingleObject(process_.hProcess, 10000);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
    // Cleared so that the destructor finds nothing to end. WaitForExit and ExitCode have no
    // process to ask after this.
    process_ = {};
    form_ = nullptr;
}

bool Program::WaitForExit(std::chrono::milliseconds limit) const {
    // False covers a failed wait as well as time running out.
    return ::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

DWORD Program::ExitCode() const {
    // STILL_ACTIVE is also what the system reports for a running process, so the code means
    // something only once WaitForExit has succeeded.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

// From the system's list of processes, which gives each its user and kernel
// time: Wine's GetProcessTimes tells nothing of another process (zeros),
// while its list reads both from the Linux side's /proc.
std::chrono::microseconds Program::ProcessorTime() const {
    // The head of a process's record in that list, as the system lays it out.
    struct ProcessRecordHead {
        ULONG nextEntryOffset;
        ULONG numberOfThreads;
        // Never read, but it keeps the later fields at their offsets.
        LARGE_INTEGER reserved[3];
        LARGE_INTEGER createTime;
        LARGE_INTEGER userTime;    // 100 ns
        LARGE_INTEGER kernelTime;  // 100 ns
        UNICODE_STRING imageName;
        LONG basePriority;
        HANDLE uniqueProcessId;
    };
    using Query = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, void*, ULONG, ULONG*);
    // Looked up at run time, so the tests need not link to ntdll, which is loaded in every Windows
    // process.
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) {
        throw std::runtime_error("no NtQuerySystemInformation");
    }
    std::vector<unsigned char> list(1 << 20);
    // Any failure status is treated as a list too small. The buffer at least doubles, from 1 MiB,
    // which leaves room for processes started between two calls; a failure that persists ends in
    // the exception at 64 MiB or more.
    for (ULONG needed = 0; query(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &needed) != 0;) {
        if (list.size() >= (64u << 20)) {
            throw std::runtime_error("cannot list the processes");
        }
        list.resize(std::max<std::size_t>(list.size() * 2, needed));
    }
    for (std::size_t at = 0; at + sizeof(ProcessRecordHead) <= list.size();) {
        ProcessRecordHead head;
        // Copied out because the buffer is plain bytes.
        std::memcpy(&head, list.data() + at, sizeof head);
        if (reinterpret_cast<ULONG_PTR>(head.uniqueProcessId) == process_.dwProcessId) {
            // Ten units of 100 ns make a microsecond: 25,000 units give 2,500.
            return std::chrono::microseconds((head.userTime.QuadPart + head.kernelTime.QuadPart) / 10);
        }
        // The last record has offset 0; going on would read it again forever.
        if (head.nextEntryOffset == 0) {
            break;
        }
        at += head.nextEntryOffset;
    }
    throw std::runtime_error("the program is not among the processes");
}

}  // namespace morvasket::e2e
