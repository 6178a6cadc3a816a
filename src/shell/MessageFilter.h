// User Interface Privilege Isolation: a program run as administrator gets no
// window message of its own registering from programs of lower rights, the
// shell included, unless each of its windows lets that message through.
#pragma once

#include <windows.h>

#include <string>

namespace morvasket::shell {

// Lets `message` reach `window` from programs of any rights. `what` names the
// message for the error raised when the system refuses.
void LetMessageThrough(HWND window, UINT message, const std::string& what);

}  // namespace morvasket::shell
