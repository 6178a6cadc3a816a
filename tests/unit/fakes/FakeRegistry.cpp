// The in-memory registry store and its key access.
#include "fakes/FakeRegistry.h"

#include <cstring>

#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

// Keeps registry keys and values in a map and plays the part of an opened registry for the code
// under test. The store's CreateAccess hands out these objects; each refers back to the store,
// holds at most one key open and logs an operation before it can fail. A key must be opened before
// a read finds anything, and opened for writing before a write or removal passes. The store has to
// outlive its accesses, since even their release writes to its log and count.
class FakeKeyAccess final : public RegistryKeyAccess {
public:
    explicit FakeKeyAccess(FakeRegistry& registry) : registry_(registry) {
        ++registry_.liveAccesses;
        registry_.log.push_back("access");
    }

    // A key still open here gets a line of its own, so a test can tell it from one closed by
    // CloseKey.
    ~FakeKeyAccess() override {
        if (open_) {
            registry_.log.push_back("close on release");
        }
        registry_.log.push_back("release");
        --registry_.liveAccesses;
    }

    bool OpenKey(const std::string& path, KeyOpening opening) override {
        // The earlier key is let go first, so a refused or failed opening leaves no key open. The
        // old writable_ does no harm then, as writes test open_ as well.
        open_ = nullptr;
        const bool forWriting = opening == KeyOpening::CreatingForWriting;
        registry_.log.push_back((forWriting ? "open for writing: " : "open for reading: ") + path);
        if (forWriting) {
            if (registry_.denyWrites) {
                return false;
            }
            // Indexing creates a missing key. The pointer stays good while other keys are added,
            // because a std::map does not move its elements.
            open_ = &registry_.keys[path];
        } else {
            const auto key = registry_.keys.find(path);
            if (key == registry_.keys.end()) {
                return false;
            }
            open_ = &key->second;
        }
        writable_ = forWriting;
        return true;
    }

    std::string ReadString(const std::string& valueName) override {
        registry_.log.push_back("read: " + valueName);
        if (open_ == nullptr) {
            return {};
        }
        const auto value = open_->find(valueName);
        // Empty data ends the read before fetchFails is looked at, so that flag has an effect on
        // non-empty values alone.
        if (value == open_->end() || value->second.data.empty()) {
            return {};
        }
        if (value->second.fetchFails) {
            throw RegistryError(FailedToGetDataText(valueName));
        }
        return StringFromRegistryData(valueName, value->second.kind, value->second.data);
    }

    void WriteString(const std::string& valueName, const std::string& text) override {
        registry_.log.push_back("write: " + valueName + " = " + text);
        // A key opened for reading refuses writes just as a closed one does.
        if (open_ == nullptr || !writable_) {
            throw RegistryError(FailedToSetDataText(valueName), registry_.deniedCause);
        }
        (*open_)[valueName] = FakeValue{RegistryDataKind::String, text + '\0'};
    }

    void DeleteValue(const std::string& valueName) override {
        registry_.log.push_back("delete: " + valueName);
        if (open_ == nullptr || !writable_) {
            throw RegistryError(FailedToDeleteText(valueName), registry_.deniedCause);
        }
        // Erasing a value that is not there does nothing, so removing it twice is no error.
        open_->erase(valueName);
    }

    void CloseKey() override {
        registry_.log.push_back("close");
        open_ = nullptr;
    }

private:
    FakeRegistry& registry_;
    std::map<std::string, FakeValue>* open_ = nullptr;
    bool writable_ = false;
};

}  // namespace

void FakeRegistry::SetString(const std::string& key, const std::string& name, const std::string& text) {
    SetValue(key, name, FakeValue{RegistryDataKind::String, text + '\0'});
}

void FakeRegistry::SetNumber(const std::string& key, const std::string& name, std::uint32_t number) {
    // The number is stored as its four raw bytes in the machine's own order, under a kind that is
    // not a string.
    std::string bytes(sizeof number, '\0');
    std::memcpy(bytes.data(), &number, sizeof number);
    SetValue(key, name, FakeValue{RegistryDataKind::Other, bytes});
}

void FakeRegistry::SetValue(const std::string& key, const std::string& name, FakeValue value) {
    keys[key][name] = std::move(value);
}

std::optional<std::string> FakeRegistry::StringAt(const std::string& key, const std::string& name) const {
    const auto k = keys.find(key);
    if (k == keys.end()) {
        return std::nullopt;
    }
    const auto v = k->second.find(name);
    if (v == k->second.end()) {
        return std::nullopt;
    }
    // Without a zero, find gives npos and substr takes all the data.
    return v->second.data.substr(0, v->second.data.find('\0'));
}

std::unique_ptr<RegistryKeyAccess> FakeRegistry::CreateAccess() {
    return std::make_unique<FakeKeyAccess>(*this);
}

}  // namespace morvasket::testing
