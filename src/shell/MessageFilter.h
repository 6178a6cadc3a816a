// User Interface Privilege Isolation: a program run as administrator gets no
// window message of its own registering from programs of lower rights, the
// shell included, unless each of its windows lets that message through.
#pragma once

#include <windows.h>

#include "texts/TextId.h"

namespace morvasket::shell {

// Lets `message` reach `window` from programs of any rights. `what` is the
// error's text for when the system refuses, with the system's cause in {1}.
void LetMessageThrough(HWND window, UINT message, TextId what);

}  // namespace morvasket::shell
