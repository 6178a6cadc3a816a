// The version resources of the programs that ship, read the way Explorer's
// Details page reads them: product name, what the file is, and version 2.05.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "WinePaths.h"

namespace morvasket {
namespace {

// Checks the version resource inside each shipped program by loading it through the Win32 version
// API. The fixture's SetUp copies the whole resource into a buffer, Query finds a block in that
// buffer, and Text builds on Query to fetch one string of the table. One test compares the binary
// version numbers, the other the language, code page and texts. Both run once per program listed
// in the instantiation at the end, whose entry supplies the file to open and the description
// expected.
struct ShippedProgram {
    const char* fileName;
    const char* description;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the file name and not the
// struct's raw bytes.
void PrintTo(const ShippedProgram& program, std::ostream* out) { *out << program.fileName; }

class VersionResource : public ::testing::TestWithParam<ShippedProgram> {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the tests can count on data_
    // being filled.
    void SetUp() override {
        const std::string path = testing::WindowsPath(std::string(MORVASKET_BIN_DIR "/") + GetParam().fileName);
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << path << " has no version resource (error " << ::GetLastError() << ")";
        data_.resize(size);
        ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) << path;
    }

    // A value of the resource, or nullptr when there is none.
    const void* Query(const std::string& subBlock, UINT* length = nullptr) {
        // VerQueryValueA points value into data_ and copies nothing, so results last only as long
        // as that buffer stays unchanged.
        void* value = nullptr;
        UINT size = 0;
        if (!::VerQueryValueA(data_.data(), subBlock.c_str(), &value, &size)) {
            return nullptr;
        }
        if (length != nullptr) {
            *length = size;
        }
        return value;
    }

    // A text of the string table that the resource's first translation names.
    std::string Text(const std::string& name) {
        UINT length = 0;
        const auto* translation = static_cast<const WORD*>(Query("\\VarFileInfo\\Translation", &length));
        // The length is in bytes here: one language and code page pair takes 4.
        if (translation == nullptr || length < 2 * sizeof(WORD)) {
            // ASSERT macros need a void function, so this records the failure and returns an empty
            // text.
            ADD_FAILURE() << "no translation";
            return {};
        }
        char block[64];
        // Language 0x0409 with code page 1252 (0x04E4) gives "\StringFileInfo\040904e4\".
        std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
        const auto* text = static_cast<const char*>(Query(block + name));
        if (text == nullptr) {
            ADD_FAILURE() << "no " << name << " in " << block;
            return {};
        }
        return text;
    }

private:
    std::vector<char> data_;
};

TEST_P(VersionResource, NumbersAreTwoPointFive) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query("\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first: major 2, minor 5 make 0x00020005.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(5, 2)));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(5, 2)));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_P(VersionResource, TextsNameTheProductTheFileAndTheVersion) {
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(Query("\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_GE(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409) << "U.S. English";
    EXPECT_EQ(translation[1], 1252) << "the ANSI code page of Western Windows";

    EXPECT_EQ(Text("ProductName"), "Morvasket");
    EXPECT_EQ(Text("FileDescription"), GetParam().description);
    EXPECT_EQ(Text("ProductVersion"), "2.05");
    EXPECT_EQ(Text("FileVersion"), "2.05");
    EXPECT_EQ(Text("OriginalFilename"), GetParam().fileName);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(Text("LegalCopyright").rfind("Copyright ", 0), 0u) << Text("LegalCopyright");
}

INSTANTIATE_TEST_SUITE_P(ShippedPrograms, VersionResource,
                         ::testing::Values(ShippedProgram{"morvasket.exe", "Morvasket save keeper"},
                                           ShippedProgram{"asc2exe.tmp", "Morvasket gzip companion"}),
                         [](const ::testing::TestParamInfo<ShippedProgram>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "morvasket.exe" becomes "morvasket_exe".
                             std::string name = info.param.fileName;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace morvasket
