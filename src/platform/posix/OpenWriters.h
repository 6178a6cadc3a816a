// Which processes hold a file open, found through /proc: each process's
// descriptor links, and the access mode and locks that its fdinfo shows.
// Linux lets a file be renamed while a program writes it, so the watcher asks
// here before it takes a save, and waits while the game still writes it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace morvasket::posix {

// A file as the look through /proc knows it: its device and inode, and its
// path as the kernel writes it in a descriptor's link, /proc/self/fd/N.
struct ScannedFile {
    dev_t device = 0;
    ino_t inode = 0;
    std::string linkText;
};

// The file that the open descriptor `fd` refers to; nothing when it cannot be told.
std::optional<ScannedFile> ScannedFileOf(int fd);

// Calls `visit` with the process and descriptor of each open descriptor (of
// any process this user may look into, this one included) that refers to
// `file`, until `visit` returns true. Processes that end meanwhile, or that
// /proc does not show, are passed over. No file system but /proc is asked:
// each descriptor's file is looked at through its link with statx's
// AT_STATX_DONT_SYNC, which takes the device and inode the kernel holds
// already, so a descriptor of a file on a network or FUSE mount that no
// longer answers cannot hold the look up. A kernel without statx (before
// Linux 4.11) has the link's text compared instead.
void ForEachDescriptorOf(const ScannedFile& file, const std::function<bool(pid_t, int)>& visit);

// The text of /proc/PID/fdinfo/FD; empty when it cannot be read.
std::string DescriptorInfo(pid_t process, int descriptor);

// True when fdinfo's "flags:" show the descriptor open for writing (O_WRONLY or O_RDWR).
bool InfoShowsWriting(const std::string& fdinfo);

// A process that holds the file at `path` open for writing; nothing when none
// does, or no file is there. A link at `path` is not followed.
std::optional<pid_t> ProcessWritingTo(const std::string& path);

// A process other than this one that holds the file at `path` open, for
// reading or writing; nothing when none does, or no file is there. A link at
// `path` is not followed.
std::optional<pid_t> OtherProcessHolding(const std::string& path);

// "1234 (name)", the process's number and its own name (/proc/PID/comm);
// "1234" alone when the name cannot be read.
std::string ProcessNumberAndName(pid_t process);

}  // namespace morvasket::posix
