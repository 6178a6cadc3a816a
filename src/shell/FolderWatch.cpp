// The folder watch over FindFirstChangeNotificationW.
#include "shell/FolderWatch.h"

#include <algorithm>

namespace morvasket::shell {
namespace {

// What a save written anew changes in its folder: a name (created, renamed
// into place, deleted), the size, the time of last write.
constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// The program holds every path in the ANSI code page, as the system's "A"
// calls take it, and the capture reaches the save through those calls. The
// folder was cut from the path by that code page's rules (the second byte of
// a double-byte character may be a "\"), and is converted to UTF-16 here,
// once, by that same code page: the wide call then watches exactly the folder
// the capture's "A" calls reach, whatever the file calls were switched to. A
// bare file name lies in the current folder, where the "A" calls look for it.
std::wstring WideFolder(const std::string& folder) {
    if (folder.empty()) {
        return L".";
    }
    const int length = ::MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), wide.data(), length);
    return wide;
}

}  // namespace

bool FolderWatch::Watch(const std::vector<std::string>& folders) {
    const bool sameFolders =
        std::equal(folders.begin(), folders.end(), watches_.begin(), watches_.end(),
                   [](const std::string& folder, const Watched& watched) { return folder == watched.folder; });
    if (!sameFolders) {
        watches_.clear();
        for (const std::string& folder : folders) {
            watches_.push_back({folder, WideFolder(folder), {}});
        }
    }
    for (Watched& watched : watches_) {
        if (!watched.notification && !watched.wide.empty()) {
            watched.notification.reset(::FindFirstChangeNotificationW(watched.wide.c_str(), FALSE, kChanges));
        }
    }
    return Watching();
}

bool FolderWatch::Watching() const {
    return !watches_.empty() &&
           std::all_of(watches_.begin(), watches_.end(), [](const Watched& w) { return bool(w.notification); });
}

std::vector<HANDLE> FolderWatch::Handles() const {
    std::vector<HANDLE> handles;
    for (const Watched& watched : watches_) {
        if (watched.notification) {
            handles.push_back(watched.notification.get());
        }
    }
    return handles;
}

bool FolderWatch::Signalled() const {
    return std::any_of(watches_.begin(), watches_.end(), [](const Watched& w) {
        return w.notification && ::WaitForSingleObject(w.notification.get(), 0) == WAIT_OBJECT_0;
    });
}

void FolderWatch::Rearm() {
    for (Watched& watched : watches_) {
        if (!watched.notification || ::WaitForSingleObject(watched.notification.get(), 0) != WAIT_OBJECT_0) {
            continue;
        }
        // A folder deleted while watched is gone, or waits to go until the
        // last handle on it closes, and its attributes can no longer be read.
        const DWORD attributes = ::GetFileAttributesW(watched.wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            !::FindNextChangeNotification(watched.notification.get())) {
            watched.notification.reset();
        }
    }
}

}  // namespace morvasket::shell
