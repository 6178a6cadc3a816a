// The texts with which Start refuses a capture and Browse a chosen file whose
// folder is not there, as the player reads them, for the tests of both the
// native and the Wine builds.
#pragma once

#include <cstddef>
#include <string>

namespace morvasket::testing {

// Builds each expected refusal as one complete string, so a test can compare the whole message and
// not just a fragment. The functions only join text: they check nothing about their arguments and
// insert paths, prefixes and numbers exactly as given, so the caller must pass them spelled as the
// message should show them. The messages that refuse a start share this ending, which brings its
// own comma and full stop; the text before it must therefore end without punctuation. The refusal
// of a chosen file ends by itself, as no capture was being started.
inline constexpr const char* kStartAgain = ", then start the capture again.";

inline std::string NetworkMessage(const std::string& source) {
    return "Cannot start capture: the save file \"" + source +
           "\" is in a network folder, where the unpack script cannot run. Choose a save file on a drive of this "
           "computer, or reach the network folder through a drive letter (Map network drive)" + kStartAgain;
}

inline std::string MissingFolderMessage(const std::string& folder) {
    return "Cannot start capture: the folder \"" + folder +
           "\" does not exist, so the game's save can never appear in it. Choose the save file again with Browse, "
           "in a folder whose path has only letters of Windows' \"Language for non-Unicode programs\" (Latin "
           "letters and digits always do)" + kStartAgain;
}

inline std::string BadPrefixMessage(const std::string& prefix) {
    return "Cannot start capture: the prefix \"" + prefix +
           "\" holds a character that file names cannot hold (\\ / : * ? \" < > | or a control character). Type a "
           "prefix without it" + kStartAgain;
}

// `length` and `room` come from the caller and are not worked out from `prefix` or `folder`: with
// 12 and 9 the text says "has 12 characters" and "at most 9", whatever the prefix holds.
inline std::string LongPrefixMessage(const std::string& prefix, std::size_t length, std::size_t room,
                              const std::string& folder) {
    return "Cannot start capture: the prefix \"" + prefix + "\" has " + std::to_string(length) +
           " characters, but for saves in \"" + folder + "\" it can have at most " + std::to_string(room) +
           ", or a stored save's name could be longer than the system allows. Type a shorter prefix, or choose a "
           "save file in a folder with a shorter path" + kStartAgain;
}

inline std::string LongPathMessage(const std::string& source) {
    return "Cannot start capture: the path of the save file \"" + source +
           "\" is so long that a save stored beside it could have a longer name or path than the system allows. "
           "Choose a save file in a folder with a shorter path" + kStartAgain;
}

inline std::string NoSourceFileMessage() {
    // With no argument to insert, both operands would be plain character pointers, which `+`
    // cannot join; making one a std::string turns this into a concatenation.
    return "Cannot start capture: no save file is chosen. Choose with Browse the save file that the game keeps "
           "writing over" + std::string(kStartAgain);
}

inline std::string SymbolicLinkMessage(const std::string& source) {
    return "Cannot start capture: the save file \"" + source +
           "\" is a symbolic link. Morvasket takes only the file itself, never the one a link points to, which could "
           "be any file of yours. Choose the save file itself, or put the save file in the link's place" + kStartAgain;
}

inline std::string MissingFileMessage(const std::string& path) {
    // Both companions are named whichever one `path` says is missing.
    return "Cannot start capture: \"" + path +
           "\" is missing. Morvasket unpacks the saves with its companions asc2exe.tmp and asc2bat.tmp, which must "
           "stay beside the program: put them back from the zip" + kStartAgain;
}

// `folder` is not derived from `chosen`, so the two must be passed in agreement.
inline std::string MissingChosenFolderMessage(const std::string& chosen, const std::string& folder) {
    return "Cannot use the chosen file \"" + chosen + "\": its folder \"" + folder +
           "\" does not exist. A folder whose name has letters that the code page of Windows' \"Language for "
           "non-Unicode programs\" cannot hold comes back from the dialog with other letters in their place. Choose "
           "a save file in a folder whose path has only Latin letters, digits and other characters of that language, "
           "or set the \"Language for non-Unicode programs\" (Control Panel, Region, Administrative) to the language "
           "of the folder's name.";
}

}  // namespace morvasket::testing
