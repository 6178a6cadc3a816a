// The results of the store's string read and its error texts, shared by every
// store so that they all answer alike.
#include "platform/RegistryStore.h"

#include "platform/Errors.h"
#include "texts/Texts.h"

namespace morvasket {

std::string StringFromRegistryData(const std::string& valueName, RegistryDataKind kind, std::string_view data) {
    if (kind != RegistryDataKind::String) {
        throw RegistryError(FormatText(TextId::RegistryInvalidType, {valueName}));
    }
    const auto end = data.find('\0');
    return std::string(data.substr(0, end));
}

std::string FailedToGetDataText(const std::string& valueName) {
    return FormatText(TextId::RegistryGetFailed, {valueName});
}

std::string FailedToSetDataText(const std::string& valueName) {
    return FormatText(TextId::RegistrySetFailed, {valueName});
}

std::string FailedToDeleteText(const std::string& valueName) {
    return FormatText(TextId::RegistryDeleteFailed, {valueName});
}

}  // namespace morvasket
