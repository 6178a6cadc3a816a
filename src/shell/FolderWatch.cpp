// The folder watch over FindFirstChangeNotificationW.
#include "shell/FolderWatch.h"

#include "platform/PathText.h"

namespace morvasket::shell {
namespace {

// What a save written anew changes in its folder: a name (created, renamed
// into place, deleted), the size, the time of last write.
constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// The program holds every path in the ANSI code page, as the system's "A"
// calls take it, and the capture reaches the save through those calls. The
// folder is cut from the path by that code page's rules (the second byte of a
// double-byte character may be a "\"), and converted to UTF-16 here, once,
// by that same code page: the wide call then watches exactly the folder the
// capture's "A" calls reach, whatever the file calls were switched to.
std::wstring WideFolder(const std::string& folder) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), wide.data(), length);
    return wide;
}

}  // namespace

bool FolderWatch::Watch(const std::string& sourcePath) {
    Stop();
    if (sourcePath.empty()) {
        return false;
    }
    // A bare file name lies in the current folder, where the "A" calls look for it.
    const std::string narrow = FolderPart(sourcePath, codePage_);
    const std::wstring folder = narrow.empty() ? L"." : WideFolder(narrow);
    if (folder.empty()) {
        return false;
    }
    notification_.reset(::FindFirstChangeNotificationW(folder.c_str(), FALSE, kChanges));
    if (notification_) {
        folder_ = folder;
    }
    return Watching();
}

bool FolderWatch::Signalled() const {
    return notification_ && ::WaitForSingleObject(notification_.get(), 0) == WAIT_OBJECT_0;
}

bool FolderWatch::Rearm() {
    if (!notification_) {
        return false;
    }
    // A folder deleted while watched is gone, or waits to go until the last
    // handle on it closes, and its attributes can no longer be read.
    const DWORD attributes = ::GetFileAttributesW(folder_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        !::FindNextChangeNotification(notification_.get())) {
        Stop();
        return false;
    }
    return true;
}

}  // namespace morvasket::shell
