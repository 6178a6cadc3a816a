// The registry store over the ANSI registry functions: under HKEY_LOCAL_MACHINE
// always in the 32-bit view where the game keeps its keys, or under
// HKEY_CURRENT_USER.
#pragma once

#include "platform/RegistryStore.h"

namespace morvasket::win32 {

class Win32RegistryStore final : public RegistryStore {
public:
    explicit Win32RegistryStore(RegistryRoot root = RegistryRoot::Machine) : root_(root) {}
    std::unique_ptr<RegistryKeyAccess> CreateAccess() override;

private:
    RegistryRoot root_;
};

}  // namespace morvasket::win32
