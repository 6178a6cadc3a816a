// For tests of both the native and the Wine builds: the message of the error
// that an action raises, failing the test when it raises none.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace morvasket::testing {

template <typename Error, typename Action>
std::string ErrorMessageOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error was raised";
    return {};
}

}  // namespace morvasket::testing
