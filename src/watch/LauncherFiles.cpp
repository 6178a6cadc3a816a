// YAML through yaml-cpp and JSON through nlohmann-json, which decode every
// form of quoting and escape the formats allow ("\u00e9" in a JSON path, a
// folded or quoted YAML scalar); values of another type than a string are
// passed over. Steam's VDF is read by hand.
#include "watch/LauncherFiles.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/AsciiCase.h"
#include "texts/Texts.h"

namespace morvasket::watch {
namespace {

LauncherFileError NotValid(const char* format, long line, long column) {
    return LauncherFileError(
        FormatText(TextId::WatchNotValidFile, {format, std::to_string(line), std::to_string(column)}));
}

LauncherFileError NotValid(const char* format) {
    return LauncherFileError(FormatText(TextId::WatchNotValidFileNoPlace, {format}));
}

// Lines and columns from 1, as an editor shows them, of the byte at `offset`
// (from 0), the one at which the reading stopped.
LauncherFileError NotValidAt(const char* format, std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto lineStart = before.find_last_of('\n');
    const long line = 1 + static_cast<long>(std::count(before.begin(), before.end(), '\n'));
    const long column = 1 + static_cast<long>(lineStart == std::string_view::npos ? offset : offset - lineStart - 1);
    return NotValid(format, line, column);
}

// Parses a whole JSON text, its members kept in the file's order.
nlohmann::ordered_json ParsedJson(std::string_view json) {
    try {
        return nlohmann::ordered_json::parse(json);
    } catch (const nlohmann::ordered_json::parse_error& error) {
        // `byte` counts from 1 the byte that could not be read.
        throw NotValidAt("JSON", json, error.byte > 0 ? error.byte - 1 : 0);
    }
}

// The string values of the members named `keys`, at any depth, in the order
// they come.
void CollectStrings(const nlohmann::ordered_json& value, std::initializer_list<std::string_view> keys,
                    std::vector<std::string>& strings) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (member.is_string() && std::find(keys.begin(), keys.end(), key) != keys.end()) {
                if (const auto& text = member.get_ref<const std::string&>(); !text.empty()) {
                    strings.push_back(text);
                }
            } else {
                CollectStrings(member, keys, strings);
            }
        }
    } else if (value.is_array()) {
        for (const auto& element : value) {
            CollectStrings(element, keys, strings);
        }
    }
}

std::vector<std::string> JsonStrings(std::string_view json, std::initializer_list<std::string_view> keys) {
    std::vector<std::string> strings;
    CollectStrings(ParsedJson(json), keys, strings);
    return strings;
}

}  // namespace

std::vector<std::string> SteamLibraryFolders(std::string_view vdf) {
    // The file is a tree of quoted keys, each followed by a quoted value or a
    // block in braces. Inside quotes a backslash escapes the next character.
    std::vector<std::string> folders;
    int depth = 0;
    std::string key;
    bool haveKey = false;
    for (std::size_t i = 0; i < vdf.size(); ++i) {
        if (vdf[i] == '{' || vdf[i] == '}') {
            depth += vdf[i] == '{' ? 1 : -1;
            haveKey = false;
            continue;
        }
        if (vdf[i] != '"') {
            continue;
        }
        std::string token;
        for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
            if (vdf[i] == '\\' && i + 1 < vdf.size()) {
                ++i;
            }
            token += vdf[i];
        }
        if (!haveKey) {
            key = std::move(token);
            haveKey = true;
            continue;
        }
        haveKey = false;
        const bool numbered = !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        });
        // The "apps" blocks of the newer form have numbered entries too, but
        // deeper down: only those of the top block are libraries.
        if (!token.empty() && (EqualIgnoringAsciiCase(key, "path") || (numbered && depth == 1))) {
            folders.push_back(std::move(token));
        }
    }
    return folders;
}

std::vector<std::string> LutrisPrefixes(std::string_view yaml) {
    YAML::Node document;
    try {
        document = YAML::Load(std::string(yaml));
    } catch (const YAML::Exception& error) {
        // The mark counts lines and columns from 0; a null mark has no place.
        if (error.mark.is_null()) {
            throw NotValid("YAML");
        }
        throw NotValid("YAML", error.mark.line + 1L, error.mark.column + 1L);
    }
    std::vector<std::string> prefixes;
    if (!document.IsMap()) {
        return prefixes;
    }
    for (const auto& section : document) {
        if (!section.second.IsMap()) {
            continue;
        }
        for (const auto& entry : section.second) {
            if (entry.first.IsScalar() && entry.first.Scalar() == "prefix" && entry.second.IsScalar() &&
                !entry.second.Scalar().empty()) {
                prefixes.push_back(entry.second.Scalar());
            }
        }
    }
    return prefixes;
}

std::vector<std::string> HeroicPrefixes(std::string_view json) { return JsonStrings(json, {"winePrefix"}); }

std::vector<std::string> HeroicDefaultFolders(std::string_view json) {
    return JsonStrings(json, {"defaultWinePrefix", "defaultInstallPath"});
}

}  // namespace morvasket::watch
