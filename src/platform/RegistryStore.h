// The registry-store seam: where the settings keep and find values, under the
// machine-wide root where the game keeps its keys, or under the current
// user's. Each use takes a fresh key access from the store, opens one key,
// reads, writes or removes, closes it and lets the access go; nothing is cached.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace morvasket {

// The root a store's key paths start from: the machine-wide one, where the
// game's keys are (in the 32-bit view the game sees), or the current user's,
// where a program starting with Windows for that user is named.
enum class RegistryRoot { Machine, User };

// How a key is opened. Reading never creates a key and asks only for read
// access; writing creates the key and any missing keys above it.
enum class KeyOpening { ExistingForReading, CreatingForWriting };

// One use of the store: at most one open key at a time.
class RegistryKeyAccess {
public:
    virtual ~RegistryKeyAccess() = default;  // closes the open key, if any

    // Opens the key at `path` (a leading "\" means from the root), closing any
    // key opened before. Gives whether it opened; a failed open is not an error.
    virtual bool OpenKey(const std::string& path, KeyOpening opening) = 0;

    // The text of a string value, up to its first zero byte. Empty when no key
    // is open, the value does not exist or it has no data. Throws RegistryError
    // for data of another type than a string, or when the data cannot be fetched.
    virtual std::string ReadString(const std::string& valueName) = 0;

    // Stores `text` as a string value. Throws RegistryError when it cannot,
    // which includes the case that no key is open.
    virtual void WriteString(const std::string& valueName, const std::string& text) = 0;

    // Removes a value; one that is not there is no error. Throws
    // RegistryError when it cannot, which includes the case that no key is open.
    virtual void DeleteValue(const std::string& valueName) = 0;

    // Closes the open key, if any.
    virtual void CloseKey() = 0;
};

class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    virtual std::unique_ptr<RegistryKeyAccess> CreateAccess() = 0;
};

// Whether a value's data is a string, as far as reading a string cares.
enum class RegistryDataKind { String, Other };

// What reading a string gives for data that was fetched: the text up to the
// first zero byte, never past the data; a RegistryError "Invalid data type for
// '<value name>'" when the data is not a string.
std::string StringFromRegistryData(const std::string& valueName, RegistryDataKind kind, std::string_view data);

// The store's error texts for a value that could not be fetched, stored or removed.
std::string FailedToGetDataText(const std::string& valueName);
std::string FailedToSetDataText(const std::string& valueName);
std::string FailedToDeleteText(const std::string& valueName);

}  // namespace morvasket
