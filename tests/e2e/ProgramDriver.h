// The end-to-end driver: starts the real morvasket.exe beside the tests, or
// the one in MORVASKET_PROGRAM_DIR, in the tests' own Wine prefix; finds its
// windows and works them through window messages, the way a user's clicks and
// keys arrive. Each driver ends the program it started, message boxes included.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/Form1Layout.h"

namespace morvasket::e2e {

using shell::ControlId;
using namespace std::chrono_literals;

// Polls `condition` until it holds or the time is up; gives the last answer.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds step = 10ms);

// The text of a window of another process, asked of its own thread.
std::string TextOf(HWND window);

// The message a message box shows: the text of its last non-empty "Static" child.
std::string MessageOf(HWND box);

// The folder of the program under test, as a Windows path: the build's bin
// folder, or the one MORVASKET_PROGRAM_DIR names, such as an unpacked release zip.
// The open dialog's file name box (cmb13 of the Explorer-style dialog).
inline constexpr int kFileNameBox = 0x47C;

// A text of the ANSI code page in UTF-16, for the wide calls.
std::wstring Wide(const std::string& text);

std::wstring ProgramFolder();

// Starts morvasket.exe of `folder`, with `switches` after its name on the
// command line, and gives its process; nothing more. The caller ends it and
// closes the handles.
PROCESS_INFORMATION StartProgram(const std::wstring& folder, int showCommand = -1, const std::wstring& switches = L"");

class Program {
public:
    // Starts the program and waits for its window to be shown. With a show
    // state (>= 0), passed in its STARTUPINFO as a shortcut set to
    // "Minimized" does, it waits only for the window to exist.
    explicit Program(int showCommand = -1);
    // The same with the program in another folder, whose name may hold
    // characters that the code page cannot, and the switches given.
    Program(const std::wstring& folder, int showCommand, const std::wstring& switches = L"");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    HWND Form() const { return form_; }
    DWORD ProcessId() const { return process_.dwProcessId; }
    // The application window: the main form's owner, whose caption is the
    // application title.
    HWND Application() const { return ::GetWindow(form_, GW_OWNER); }
    HWND Control(ControlId id) const;
    std::string Text(ControlId id) const { return TextOf(Control(id)); }
    std::string Title() const { return TextOf(Application()); }

    // Sends and waits for the answer, at most 10 s.
    LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Click(ControlId id) const;
    // Types characters into a window as the keyboard's WM_CHAR messages.
    void Type(HWND window, const std::string& text) const;
    // The window that has the keyboard focus in the program.
    HWND Focus() const;

    // The program's visible dialog boxes: message boxes and the open dialog.
    std::vector<HWND> DialogBoxes() const;
    // Waits for the first of them to appear; null when none did in time.
    HWND WaitForDialogBox(std::chrono::milliseconds limit) const;
    // Waits for the open dialog, once its file name box exists; null when it
    // did not come in time.
    HWND WaitForOpenDialog(std::chrono::milliseconds limit = 20s) const;
    // Types `path` (wide, as the player sees a foreign folder's name) into the
    // open dialog's file name box and presses OK; false when the box did not
    // take it.
    bool ChooseInOpenDialog(HWND dialog, const std::wstring& path) const;
    // Waits for the report that follows a choice in the open dialog: a box
    // other than `dialog`, with the dialog gone; null when none came in time.
    HWND WaitForReportAfter(HWND dialog, std::chrono::milliseconds limit = 20s) const;
    // The program's popup menu on the screen, once it is there; null when
    // none came in time.
    HWND WaitForMenu(std::chrono::milliseconds limit = 10s) const;
    // Asks the program to close, as the window's Close button does.
    void Close() const;
    // Ends the program at once, as Task Manager or a power cut does: no
    // message reaches it and nothing of it runs to an end.
    void Kill();
    bool WaitForExit(std::chrono::milliseconds limit) const;
    DWORD ExitCode() const;
    // The processor time the program has used so far, user and kernel.
    std::chrono::microseconds ProcessorTime() const;

private:
    void End() noexcept;

    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
};

// Types the prefix "Busy", presses Start, writes the largest real save to
// `source` and waits until the program is processing it: the one processing
// tick long enough for a test to act inside it. False when the processing
// was not seen in time.
bool StartProcessingALargeSave(const Program& program, const std::string& source);

}  // namespace morvasket::e2e
