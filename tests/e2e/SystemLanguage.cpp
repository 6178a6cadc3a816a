// The tests' own texts in the language the program picks on this system, as
// the program picks it: what a test expects from Text() and the titles is
// then what the program shows, English or Russian.
#include <gtest/gtest.h>

#include "platform/win32/Win32Language.h"

namespace morvasket::e2e {
namespace {

class SystemLanguage final : public ::testing::Environment {
public:
    void SetUp() override { win32::UseSystemLanguage(); }
};

[[maybe_unused]] ::testing::Environment* const kSystemLanguage =
    ::testing::AddGlobalTestEnvironment(new SystemLanguage);

}  // namespace
}  // namespace morvasket::e2e
