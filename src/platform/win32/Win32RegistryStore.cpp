// One key access per use over RegOpenKeyExA, RegCreateKeyExA, RegQueryValueExA,
// RegSetValueExA, RegDeleteValueA and RegCloseKey. Key paths and texts stay in
// the ANSI code page: the registered sign in the SoD key is one ANSI byte.
#include "platform/win32/Win32RegistryStore.h"

#include <windows.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::win32 {
namespace {

// The game is a 32-bit program: the 64-bit build must look where it wrote.
// The flag is ignored on 32-bit Windows. The user's Run key is one key in
// both views, so the user root takes the system's own.
REGSAM ViewOf(RegistryRoot root) { return root == RegistryRoot::Machine ? KEY_WOW64_32KEY : 0; }

HKEY KeyOf(RegistryRoot root) { return root == RegistryRoot::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Reading asks for read access only: full access to a key under the machine
// root is refused to a standard user, and every read would then come back empty.
constexpr REGSAM kReadAccess = KEY_READ;
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_QUERY_VALUE;

// Why a call failed, in the system's words.
std::string CauseOf(LONG result) { return TrimSystemText(SystemErrorText(static_cast<DWORD>(result))); }

class Win32KeyAccess final : public RegistryKeyAccess {
public:
    explicit Win32KeyAccess(RegistryRoot root) : root_(root) {}

    bool OpenKey(const std::string& path, KeyOpening opening) override {
        key_.reset();
        const char* relative = path.c_str();
        if (*relative == '\\') {
            ++relative;  // the path is taken from the root
        }
        HKEY opened = nullptr;
        const REGSAM view = ViewOf(root_);
        const LONG result =
            opening == KeyOpening::CreatingForWriting
                ? ::RegCreateKeyExA(KeyOf(root_), relative, 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteAccess | view,
                                    nullptr, &opened, nullptr)
                : ::RegOpenKeyExA(KeyOf(root_), relative, 0, kReadAccess | view, &opened);
        if (result != ERROR_SUCCESS) {
            // Kept for the error of a write that follows: why there is no key to write in.
            openFailure_ = result;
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
        if (!key_) {
            throw RegistryError(FailedToSetDataText(valueName), CauseOf(openFailure_));
        }
        // The text and one terminating zero.
        const LONG result = ::RegSetValueExA(key_.get(), valueName.c_str(), 0, REG_SZ,
                                             reinterpret_cast<const BYTE*>(text.c_str()),
                                             static_cast<DWORD>(text.size() + 1));
        if (result != ERROR_SUCCESS) {
            throw RegistryError(FailedToSetDataText(valueName), CauseOf(result));
        }
    }

    void DeleteValue(const std::string& valueName) override {
        if (!key_) {
            throw RegistryError(FailedToDeleteText(valueName), CauseOf(openFailure_));
        }
        const LONG result = ::RegDeleteValueA(key_.get(), valueName.c_str());
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
            throw RegistryError(FailedToDeleteText(valueName), CauseOf(result));
        }
    }

    void CloseKey() override { key_.reset(); }

private:
    RegistryRoot root_;
    UniqueKey key_;
    LONG openFailure_ = ERROR_INVALID_HANDLE;  // no key was asked for
};

}  // namespace

std::unique_ptr<RegistryKeyAccess> Win32RegistryStore::CreateAccess() {
    return std::make_unique<Win32KeyAccess>(root_);
}

}  // namespace morvasket::win32
