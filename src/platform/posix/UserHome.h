// The user's home folder, found without the C library's user database
// (getpwuid), which a static program cannot use safely: $HOME, else the
// user's line of /etc/passwd, read as text.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace morvasket::posix {

// The home folder field of the line for `uid` in text of the /etc/passwd
// format ("name:password:uid:gid:gecos:home:shell"); empty when no line has
// that uid or its home field is empty.
std::string HomeInPasswd(std::string_view passwd, uid_t uid);

// $HOME when it is set and not empty, else this process's user's home from
// /etc/passwd; empty when neither gives one.
std::string UserHome();

}  // namespace morvasket::posix
