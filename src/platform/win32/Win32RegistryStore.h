// The registry store over the ANSI registry functions under HKEY_LOCAL_MACHINE,
// always in the 32-bit view where the game keeps its keys.
#pragma once

#include "platform/RegistryStore.h"

namespace morvasket::win32 {

class Win32RegistryStore final : public RegistryStore {
public:
    std::unique_ptr<RegistryKeyAccess> CreateAccess() override;
};

}  // namespace morvasket::win32
