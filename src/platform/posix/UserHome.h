// The user's home folder, found without the C library's user database calls,
// which a statically linked program cannot make: HOME, else the user's line
// of /etc/passwd read as plain text.
#pragma once

#include <sys/types.h>

#include <string>

namespace morvasket::posix {

// The home folder of the user running the program: HOME when it is set and
// absolute, else the home field of the line for the real user id in
// /etc/passwd; empty when neither gives one.
std::string UserHome();

// The home field of `uid`'s line in the passwd-format file at `passwdPath`;
// empty when the file cannot be read or has no such line.
std::string HomeInPasswdFile(const std::string& passwdPath, uid_t uid);

}  // namespace morvasket::posix
