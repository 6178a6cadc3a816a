// /etc/passwd lines are "name:password:uid:gid:gecos:home:shell"; the first
// line with the user's id counts, as for the C library's own lookup.
#include "platform/posix/UserHome.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace morvasket::posix {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto colon = line.find(':');
        fields.push_back(line.substr(0, colon));
        if (colon == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(colon + 1);
    }
}

}  // namespace

std::string HomeInPasswdFile(const std::string& passwdPath, uid_t uid) {
    std::ifstream in(passwdPath);
    std::string line;
    while (std::getline(in, line)) {
        const auto fields = Fields(line);
        if (fields.size() < 7) {
            continue;
        }
        unsigned long id = 0;
        const std::string_view idText = fields[2];
        const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (error != std::errc() || end != idText.data() + idText.size() || idText.empty() || id != uid) {
            continue;
        }
        return std::string(fields[5]);
    }
    return {};
}

std::string UserHome() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    return HomeInPasswdFile("/etc/passwd", ::getuid());
}

}  // namespace morvasket::posix
