// The Win32 registry store against the real registry of the tests' own Wine
// prefix: what each kind of stored data reads as, the write, the read-only
// opening, the 32-bit view and the SoD key with its ANSI byte 0xAE.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32RegistryStore.h"
#include "settings/Editions.h"

namespace morvasket::win32 {
namespace {

// Test keys live under this key, in whichever view a test writes.
const std::string kTestRoot = "SOFTWARE\\Morvasket Tests";

bool KeyExists(const std::string& path, REGSAM view) {
    UniqueKey key;
    return ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

// A key made for one test in one view of HKEY_LOCAL_MACHINE. On the way out it
// deletes the deepest key of its path that it created, with all below it, and
// then each created key above that no other test is using; in a key that was
// there before, it deletes only the values the test named.
class ScratchKey {
public:
    ScratchKey(const std::string& path, REGSAM view) : view_(view) {
        for (auto end = path.find('\\');; end = path.find('\\', end + 1)) {
            const std::string prefix = path.substr(0, end);
            if (!KeyExists(prefix, view)) {
                created_.push_back(prefix);
            }
            if (end == std::string::npos) break;
        }
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS | view, nullptr, key_.put(), nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot create test key " + path);
        }
    }

    ~ScratchKey() {
        for (const auto& name : values_) {
            ::RegDeleteValueA(key_.get(), name.c_str());
        }
        key_.reset();
        for (auto k = created_.rbegin(); k != created_.rend(); ++k) {
            const auto split = k->rfind('\\');
            UniqueKey parent;
            if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, k->substr(0, split).c_str(), 0, KEY_ALL_ACCESS | view_,
                                parent.put()) != ERROR_SUCCESS) {
                continue;
            }
            const std::string leaf = k->substr(split + 1);
            if (k == created_.rbegin()) {
                ::RegDeleteTreeA(parent.get(), leaf.c_str());
            } else {
                ::RegDeleteKeyExA(parent.get(), leaf.c_str(), view_, 0);  // refused while it has subkeys
            }
        }
    }

    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // Stores raw bytes of any type, exactly as given: no zero is added.
    void Set(const std::string& name, DWORD type, const std::string& bytes) {
        values_.push_back(name);
        ASSERT_EQ(::RegSetValueExA(key_.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }

    // A value that the store writes here, to be removed at the end.
    void Forget(const std::string& name) { values_.push_back(name); }

    bool CreatedAnything() const { return !created_.empty(); }

private:
    REGSAM view_;
    UniqueKey key_;
    std::vector<std::string> created_;  // outermost first
    std::vector<std::string> values_;
};

// The type and the bytes of a value as the registry holds it.
struct RawValue {
    DWORD type = REG_NONE;
    std::string bytes;
};

bool ReadRaw(const std::string& path, REGSAM view, const std::string& name, RawValue& out) {
    UniqueKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) {
        return false;
    }
    DWORD size = 0;
    if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &out.type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    out.bytes.assign(size, '\0');
    return ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &out.type, reinterpret_cast<BYTE*>(out.bytes.data()),
                              &size) == ERROR_SUCCESS &&
           (out.bytes.resize(size), true);
}

std::string ReadThroughStore(const std::string& path, const std::string& name) {
    Win32RegistryStore store;
    auto access = store.CreateAccess();
    access->OpenKey(path, KeyOpening::ExistingForReading);
    return access->ReadString(name);
}

struct StoredCase {
    const char* name;
    DWORD type;
    std::string bytes;
    const char* text;   // what the read gives, when it gives text
    bool typeError;
};

// Test listings show the case by its name.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredData : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredData, ReadsAsTheStoreSays) {
    const auto& c = GetParam();
    const std::string path = kTestRoot + "\\Reads " + c.name;
    ScratchKey scratch(path, KEY_WOW64_32KEY);
    scratch.Set("Value", c.type, c.bytes);

    if (c.typeError) {
        try {
            ReadThroughStore("\\" + path, "Value");
            FAIL() << "no error";
        } catch (const RegistryError& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Value'");
        }
    } else {
        EXPECT_EQ(ReadThroughStore("\\" + path, "Value"), c.text);
    }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Values, StoredData,
    ::testing::Values(StoredCase{"String", REG_SZ, "C:\\Games\\H3\\\0"s, "C:\\Games\\H3\\", false},
                      StoredCase{"StringWithoutItsZero", REG_SZ, "C:\\Games\\H3"s, "C:\\Games\\H3", false},
                      StoredCase{"StringWithAZeroInside", REG_SZ, "ab\0cd\0"s, "ab", false},
                      StoredCase{"EmptyString", REG_SZ, "\0"s, "", false},
                      StoredCase{"NoData", REG_SZ, ""s, "", false},
                      StoredCase{"ExpandStringNotExpanded", REG_EXPAND_SZ, "%TEMP%\\x\0"s, "%TEMP%\\x", false},
                      StoredCase{"EmptyBinary", REG_BINARY, ""s, "", false},
                      StoredCase{"Dword", REG_DWORD, "\x05\0\0\0"s, "", true},
                      StoredCase{"Binary", REG_BINARY, "ab\0"s, "", true},
                      StoredCase{"MultiString", REG_MULTI_SZ, "a\0b\0\0"s, "", true}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST(Win32RegistryStore, MissingKeyOrValueReadsEmptyAndAWriteWithoutAKeyFails) {
    Win32RegistryStore store;
    auto access = store.CreateAccess();
    EXPECT_FALSE(access->OpenKey("\\" + kTestRoot + "\\No Such Key", KeyOpening::ExistingForReading));
    EXPECT_FALSE(KeyExists(kTestRoot + "\\No Such Key", KEY_WOW64_32KEY));  // reading creates nothing
    EXPECT_EQ(access->ReadString("AppPath"), "");
    try {
        access->WriteString("MorvasketLastName", "C:\\x.gm1");
        FAIL() << "no error";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'MorvasketLastName'");
    }

    const std::string path = kTestRoot + "\\Empty";
    ScratchKey scratch(path, KEY_WOW64_32KEY);
    EXPECT_TRUE(access->OpenKey("\\" + path, KeyOpening::ExistingForReading));
    EXPECT_EQ(access->ReadString("AppPath"), "");
    access->CloseKey();
    scratch.Set("AppPath", REG_SZ, "C:\\H3\\\0"s);
    EXPECT_EQ(access->ReadString("AppPath"), "");  // closed: as if no key were open
}

TEST(Win32RegistryStore, WriteCreatesTheWholePathAndStoresAStringWithOneZero) {
    const std::string path = kTestRoot + "\\Deep\\Er\\Key";
    ScratchKey root(kTestRoot + "\\Deep", KEY_WOW64_32KEY);  // removes what the store creates below it
    {
        Win32RegistryStore store;
        auto access = store.CreateAccess();
        EXPECT_TRUE(access->OpenKey("\\" + path, KeyOpening::CreatingForWriting));
        access->WriteString("MorvasketLastName", "E:\\Saves\\autosave.gm1");
        access->CloseKey();
    }
    RawValue raw;
    ASSERT_TRUE(ReadRaw(path, KEY_WOW64_32KEY, "MorvasketLastName", raw));
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.bytes, "E:\\Saves\\autosave.gm1\0"s);
    EXPECT_EQ(ReadThroughStore("\\" + path, "MorvasketLastName"), "E:\\Saves\\autosave.gm1");
    // The write went to the 32-bit view only.
    EXPECT_FALSE(KeyExists(path, KEY_WOW64_64KEY));
}

TEST(Win32RegistryStore, AKeyOpenedForReadingTakesNoWrite) {
    const std::string path = kTestRoot + "\\ReadOnly";
    ScratchKey scratch(path, KEY_WOW64_32KEY);
    scratch.Set("MorvasketLastName", REG_SZ, "C:\\old.gm1\0"s);

    Win32RegistryStore store;
    auto access = store.CreateAccess();
    ASSERT_TRUE(access->OpenKey("\\" + path, KeyOpening::ExistingForReading));
    EXPECT_THROW(access->WriteString("MorvasketLastName", "C:\\new.gm1"), RegistryError);
    EXPECT_EQ(access->ReadString("MorvasketLastName"), "C:\\old.gm1");
}

TEST(Win32RegistryStore, SeesThe32BitViewOnly) {
    const std::string seen = kTestRoot + "\\View32";
    const std::string unseen = kTestRoot + "\\View64";
    ScratchKey in32(seen, KEY_WOW64_32KEY);
    in32.Set("AppPath", REG_SZ, "C:\\In32\\\0"s);
    ScratchKey in64(unseen, KEY_WOW64_64KEY);
    in64.Set("AppPath", REG_SZ, "C:\\In64\\\0"s);
    ASSERT_FALSE(KeyExists(unseen, KEY_WOW64_32KEY)) << "the two views are not apart in this prefix";

    EXPECT_EQ(ReadThroughStore("\\" + seen, "AppPath"), "C:\\In32\\");
    Win32RegistryStore store;
    auto access = store.CreateAccess();
    EXPECT_FALSE(access->OpenKey("\\" + unseen, KeyOpening::ExistingForReading));
    EXPECT_EQ(access->ReadString("AppPath"), "");
}

TEST(Win32RegistryStore, TheSoDKeyKeepsItsRegisteredSign) {
    const std::string path = std::string(EditionKeySoD).substr(1);
    ScratchKey scratch(path, KEY_WOW64_32KEY);
    scratch.Forget("Morvasket Test Value");
    {
        Win32RegistryStore store;
        auto access = store.CreateAccess();
        ASSERT_TRUE(access->OpenKey(EditionKeySoD, KeyOpening::CreatingForWriting));
        access->WriteString("Morvasket Test Value", "D:\\H3\\Games\\AUTOSAVE.GM1");
    }
    EXPECT_EQ(ReadThroughStore(EditionKeySoD, "Morvasket Test Value"), "D:\\H3\\Games\\AUTOSAVE.GM1");

    // In the Western code page the byte 0xAE is the sign U+00AE, the name the game uses.
    if (::GetACP() != 1252) {
        GTEST_SKIP() << "ANSI code page " << ::GetACP() << ": the key's wide name is not checked";
    }
    HKEY wide = nullptr;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                              L"SOFTWARE\\New World Computing\\Heroes of Might and Magic\u00AE III\\1.0", 0,
                              KEY_READ | KEY_WOW64_32KEY, &wide),
              ERROR_SUCCESS);
    UniqueKey owner(wide);
}

// The user's root, where the start with Windows is kept: a string written
// and read back, then removed, and a removal of what is not there.
TEST(Win32RegistryStoreOfTheUser, WritesReadsAndRemovesUnderTheCurrentUser) {
    const std::string path = "Software\\Morvasket Tests\\User Run";
    Win32RegistryStore store(RegistryRoot::User);
    {
        auto access = store.CreateAccess();
        ASSERT_TRUE(access->OpenKey(path, KeyOpening::CreatingForWriting));
        access->WriteString("Morvasket", "\"C:\\Games\\morvasket.exe\" /tray /capture");
    }
    UniqueKey key;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS)
        << "not under HKEY_CURRENT_USER";
    EXPECT_FALSE(KeyExists(path, KEY_WOW64_32KEY)) << "nothing under the machine's root";
    {
        auto access = store.CreateAccess();
        ASSERT_TRUE(access->OpenKey(path, KeyOpening::ExistingForReading));
        EXPECT_EQ(access->ReadString("Morvasket"), "\"C:\\Games\\morvasket.exe\" /tray /capture");
    }
    {
        auto access = store.CreateAccess();
        ASSERT_TRUE(access->OpenKey(path, KeyOpening::CreatingForWriting));
        access->DeleteValue("Morvasket");
        EXPECT_NO_THROW(access->DeleteValue("Morvasket")) << "a value not there is no error";
    }
    EXPECT_EQ(::RegQueryValueExA(key.get(), "Morvasket", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    key.reset();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Morvasket Tests");
}

// A change the system refuses carries the system's own words for why.
TEST(Win32RegistryStoreOfTheUser, ARefusedChangeTellsTheSystemsCause) {
    const std::string path = "Software\\Morvasket Tests\\Refused";
    UniqueKey made;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, made.put(),
                                nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(made.get(), "Morvasket", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
    Win32RegistryStore store(RegistryRoot::User);
    auto access = store.CreateAccess();
    ASSERT_TRUE(access->OpenKey(path, KeyOpening::ExistingForReading));
    try {
        access->DeleteValue("Morvasket");
        FAIL() << "a key opened for reading took a removal";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to remove 'Morvasket'");
        EXPECT_FALSE(e.Cause().empty());
        EXPECT_EQ(e.Cause(), TrimSystemText(SystemErrorText(ERROR_ACCESS_DENIED)));
    }
    access->CloseKey();
    try {
        access->WriteString("Morvasket", "x");
        FAIL() << "no error without a key";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Morvasket'");
        EXPECT_FALSE(e.Cause().empty());
    }
    made.reset();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Morvasket Tests");
}

TEST(Win32RegistryStore, ScratchKeysLeaveNothingBehind) {
    const std::string path = kTestRoot + "\\Gone\\Below";
    {
        ScratchKey scratch(path, KEY_WOW64_32KEY);
        ASSERT_TRUE(scratch.CreatedAnything());
        ASSERT_TRUE(KeyExists(path, KEY_WOW64_32KEY));
    }
    EXPECT_FALSE(KeyExists(kTestRoot + "\\Gone", KEY_WOW64_32KEY));
}

}  // namespace
}  // namespace morvasket::win32
