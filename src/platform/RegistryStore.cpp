// The results of the store's string read and its error texts, shared by every
// store so that they all answer alike.
#include "platform/RegistryStore.h"

#include "platform/Errors.h"

namespace morvasket {

std::string StringFromRegistryData(const std::string& valueName, RegistryDataKind kind, std::string_view data) {
    if (kind != RegistryDataKind::String) {
        throw RegistryError("Invalid data type for '" + valueName + "'");
    }
    const auto end = data.find('\0');
    return std::string(data.substr(0, end));
}

std::string FailedToGetDataText(const std::string& valueName) {
    return "Failed to get data for '" + valueName + "'";
}

std::string FailedToSetDataText(const std::string& valueName) {
    return "Failed to set data for '" + valueName + "'";
}

}  // namespace morvasket
