// The two game editions: how the edition box's item index tells them apart,
// their registry keys under the machine-wide root and the values in them.
#pragma once

namespace morvasket {

enum class Edition { Edition35, EditionSoD };

// Key paths go unchanged to the ANSI registry functions; the leading "\" takes
// them from the root.
inline constexpr char EditionKey35[] = "\\SOFTWARE\\New Life of Heroes\\Heroes of Might and Magic III\\3.5";
// The registered sign is the one byte 0xAE of the ANSI code page; it stands in a
// literal of its own so that no following character can extend the escape.
inline constexpr char EditionKeySoD[] = "\\SOFTWARE\\New World Computing\\Heroes of Might and Magic"
                                        "\xAE"
                                        " III\\1.0";

// The game's install folder; the program only reads it.
inline constexpr char AppPathValue[] = "AppPath";
// The source file last chosen for the edition; the only value the program writes.
inline constexpr char LastNameValue[] = "MorvasketLastName";
// Joined as it is to the install folder to give the edition's games folder.
inline constexpr char GamesSubfolder[] = "Games\\";

// Item 0 is Edition35; every other index, -1 for no item included, is EditionSoD.
Edition EditionOfItemIndex(int itemIndex);

const char* EditionKey(Edition edition);

}  // namespace morvasket
