// The game's save file names: which are saves, and which is the autosave, in
// the ANSI code pages of Windows (single- and double-byte) and in the UTF-8 of
// Linux.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "settings/SaveFileNames.h"

namespace morvasket {
namespace {

TEST(SaveFileNames, TellsTheGamesSaveNames) {
    for (const char* save : {"AUTOSAVE.GM1", "a.gm8", "hotseat.Gm2", "campaign.CGM", "x.cgm", "Game 321 [3].GM4",
                             "AUTOSAVE.TGM", "tutorial.tgm"}) {
        EXPECT_TRUE(IsSaveFileName(save)) << save;
    }
    for (const char* other : {"AUTOSAVE.GM0", "a.GM9", "a.GM10", "a.GM", "GM1", "a.GM1.bak", "a.CGMX", "temp.gz", "",
                              "a.TGMX", "a.tg"}) {
        EXPECT_FALSE(IsSaveFileName(other)) << other;
    }
}

class Utf8Names final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
    std::string_view FolderSeparators() const override { return "/"; }
    NameEncoding Encoding() const override { return NameEncoding::Utf8; }
};

// Shift-JIS (932): 0x81 to 0x9F and 0xE0 to 0xFC start a double-byte character.
class ShiftJis final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
};

struct AutosaveCase {
    std::string name;
    bool autosave;
};

// Names in UTF-8 as Linux gives them.
const AutosaveCase kUtf8Cases[] = {
    {"AUTOSAVE.GM1", true},
    {"autosave.cgm", true},
    {"AUTOSAVE.TGM", true},
    {"AutoSave.Gm8", true},
    {"АВТОСОХРАНЕНИЕ.GM3", true},
    {"автосохранение.gm3", true},
    {"АвтоСохранение.CGM", true},
    // A Russian build under Wine in a Western locale: the 1251 bytes read as 1252.
    {"ÀÂÒÎÑÎÕÐÀÍÅÍÈÅ.GM1", true},
    {"àâòîñîõðàíåíèå.gm1", true},
    {"AUTOSAVE.txt", false},
    {"AUTOSAVE.GM1.bak", false},
    {"AUTOSAVE.GM9", false},
    {"AUTOSAVE.GM0", false},
    {"MYGAME.GM1", false},
    {"AUTOSAVE", false},
    {"XAUTOSAVE.GM1", false},
    {"AUTOSAVE2.GM1", false},
    {"AUTOSAVE .GM1", false},
    {"AUTOSAVE 321 [3].GM1", false},
    {".GM1", false},
    {"АВТОСОХРАНЕНИЯ.GM1", false},
    {"АВТОСОХРАНЕНИЕ.txt", false},
    {"СОХРАНЕНИЕ.GM1", false},
    // Other letters of two bytes, of three, and bytes that are no UTF-8.
    {"AUTOSAVÉ.GM1", false},
    {"AUTOSAVE\xE2\x80\x8B.GM1", false},
    {"\xC0\xC2\xD2\xCE\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5.GM1", false},
    {"\xD0.GM1", false},
};

TEST(SaveFileNames, TellsTheAutosaveInUtf8) {
    const Utf8Names utf8;
    for (const AutosaveCase& c : kUtf8Cases) {
        EXPECT_EQ(IsAutosaveName(c.name, utf8), c.autosave) << c.name;
    }
}

// The Russian name in code page 1251: capitals C0..DF, small letters E0..FF.
const std::string kRussian1251 = "\xC0\xC2\xD2\xCE\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5";
const std::string kRussian1251Small = "\xE0\xE2\xF2\xEE\xF1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5";

TEST(SaveFileNames, TellsTheAutosaveInTheAnsiCodePage) {
    const AutosaveCase cases[] = {
        {"AUTOSAVE.GM1", true},
        {"autosave.cgm", true},
        {"AUTOSAVE.TGM", true},
        {kRussian1251 + ".GM3", true},
        {kRussian1251Small + ".gm3", true},
        {kRussian1251.substr(0, 4) + kRussian1251Small.substr(4) + ".CGM", true},
        {"AUTOSAVE.txt", false},
        {"AUTOSAVE.GM1.bak", false},
        {"AUTOSAVE.GM9", false},
        {"MYGAME.GM1", false},
        {"AUTOSAVE", false},
        {"XAUTOSAVE.GM1", false},
        {kRussian1251 + ".txt", false},
        {kRussian1251.substr(1) + ".GM1", false},
        // The UTF-8 spelling is no name of a Windows program's.
        {"АВТОСОХРАНЕНИЕ.GM1", false},
    };
    const SingleByteCodePage ansi;
    for (const AutosaveCase& c : cases) {
        EXPECT_EQ(IsAutosaveName(c.name, ansi), c.autosave) << c.name;
    }
}

// In a double-byte code page the capitals are single bytes and stay the
// Russian name; a small letter there starts a double-byte character, so the
// bytes are another name.
TEST(SaveFileNames, InADoubleByteCodePageOnlySingleByteCharactersMakeTheName) {
    const ShiftJis shiftJis;
    EXPECT_TRUE(IsAutosaveName("AUTOSAVE.GM1", shiftJis));
    EXPECT_TRUE(IsAutosaveName(kRussian1251 + ".GM1", shiftJis));
    EXPECT_FALSE(IsAutosaveName(kRussian1251Small + ".GM1", shiftJis));
}

}  // namespace
}  // namespace morvasket
