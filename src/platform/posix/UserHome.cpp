// /etc/passwd is read as plain text: a static program that asked the C
// library's user database would load shared NSS modules of whatever C library
// the machine has, which may not match its own.
#include "platform/posix/UserHome.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/WholeFile.h"

namespace morvasket::posix {

std::string HomeInPasswd(std::string_view passwd, uid_t uid) {
    const std::string wanted = std::to_string(uid);
    while (!passwd.empty()) {
        const auto end = passwd.find('\n');
        std::string_view line = passwd.substr(0, end);
        passwd = end == std::string_view::npos ? std::string_view() : passwd.substr(end + 1);

        std::string_view fields[7];
        std::size_t count = 0;
        for (; count < 7; ++count) {
            const auto colon = line.find(':');
            fields[count] = line.substr(0, colon);
            if (colon == std::string_view::npos) {
                ++count;
                break;
            }
            line.remove_prefix(colon + 1);
        }
        // A name, password, uid, gid, comment and home at least; "+" and "-"
        // lines of NIS compatibility name no uid of their own.
        if (count >= 6 && fields[2] == wanted && !fields[5].empty()) {
            return std::string(fields[5]);
        }
    }
    return {};
}

std::string UserHome() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    return HomeInPasswd(WholeFile("/etc/passwd").value_or(std::string()), ::getuid());
}

}  // namespace morvasket::posix
