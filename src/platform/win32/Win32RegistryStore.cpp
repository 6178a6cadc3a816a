// One key access per use over RegOpenKeyExA, RegCreateKeyExA, RegQueryValueExA,
// RegSetValueExA and RegCloseKey. Key paths and texts stay in the ANSI code
// page: the registered sign in the SoD key is one ANSI byte.
#include "platform/win32/Win32RegistryStore.h"

#include <windows.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::win32 {
namespace {

// The game is a 32-bit program: the 64-bit build must look where it wrote.
// The flag is ignored on 32-bit Windows.
constexpr REGSAM kView = KEY_WOW64_32KEY;

// Reading asks for read access only: full access to a key under the machine
// root is refused to a standard user, and every read would then come back empty.
constexpr REGSAM kReadAccess = KEY_READ | kView;
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_QUERY_VALUE | kView;

class Win32KeyAccess final : public RegistryKeyAccess {
public:
    bool OpenKey(const std::string& path, KeyOpening opening) override {
        key_.reset();
        const char* relative = path.c_str();
        if (*relative == '\\') {
            ++relative;  // the path is taken from the root
        }
        HKEY opened = nullptr;
        const LONG result =
            opening == KeyOpening::CreatingForWriting
                ? ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, relative, 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteAccess,
                                    nullptr, &opened, nullptr)
                : ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, relative, 0, kReadAccess, &opened);
        if (result != ERROR_SUCCESS) {
            return false;
        }
        key_.reset(opened);
        return true;
    }

    std::string ReadString(const std::string& valueName) override {
        if (!key_) {
            return {};
        }
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (::RegQueryValueExA(key_.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            size == 0) {
            return {};
        }
        // One byte more than the data, so a string stored without its zero
        // still ends inside the buffer.
        std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
        DWORD fetched = size;
        if (::RegQueryValueExA(key_.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                               &fetched) != ERROR_SUCCESS) {
            throw RegistryError(FailedToGetDataText(valueName));
        }
        const bool isString = type == REG_SZ || type == REG_EXPAND_SZ;  // taken as stored, never expanded
        return StringFromRegistryData(valueName, isString ? RegistryDataKind::String : RegistryDataKind::Other,
                                      std::string_view(buffer.data(), std::min(fetched, size)));
    }

    void WriteString(const std::string& valueName, const std::string& text) override {
        // The text and one terminating zero.
        if (!key_ || ::RegSetValueExA(key_.get(), valueName.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
            throw RegistryError(FailedToSetDataText(valueName));
        }
    }

    void CloseKey() override { key_.reset(); }

private:
    UniqueKey key_;
};

}  // namespace

std::unique_ptr<RegistryKeyAccess> Win32RegistryStore::CreateAccess() { return std::make_unique<Win32KeyAccess>(); }

}  // namespace morvasket::win32
