// An in-memory registry store for the settings' tests. Keys are whole paths as
// the settings give them; each value keeps its kind and raw bytes, so a test can
// store a string without its zero, a number or an empty value. Every operation
// is recorded, in order, as one line of text ("access", "open for reading: <key>",
// "read: AppPath", "write: MorvasketLastName = <text>", "delete: Morvasket",
// "close", "release").
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"

namespace morvasket::testing {

struct FakeValue {
    RegistryDataKind kind = RegistryDataKind::String;
    std::string data;          // the stored bytes, a string's zero included
    bool fetchFails = false;   // the data cannot be fetched once its size is known
};

class FakeRegistry : public RegistryStore {
public:
    std::map<std::string, std::map<std::string, FakeValue>> keys;

    // Keys can neither be opened nor created for writing, as for a user who may
    // not write under the machine-wide root, or whose Run key a policy locks.
    bool denyWrites = false;
    // The system's cause a refused write or removal tells.
    std::string deniedCause = "Access is denied";

    std::vector<std::string> log;
    int liveAccesses = 0;

    void SetString(const std::string& key, const std::string& name, const std::string& text);
    void SetNumber(const std::string& key, const std::string& name, std::uint32_t number);
    void SetValue(const std::string& key, const std::string& name, FakeValue value);

    // The stored text of a value up to its first zero, or nothing when the key
    // or the value is missing.
    std::optional<std::string> StringAt(const std::string& key, const std::string& name) const;

    std::unique_ptr<RegistryKeyAccess> CreateAccess() override;
};

}  // namespace morvasket::testing
