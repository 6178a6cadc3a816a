// The application titles and the tray tip made from them.
#pragma once

#include <array>
#include <string>

namespace morvasket {

// The title from program entry until the tray is set up.
const std::string& EntryTitle() noexcept;

// The title the tray set-up gives, from the text of `LastSave` ("No info" then).
std::string SetUpTrayTitle(const std::string& lastSave);

// The title after a stored save, from the text of `LastSave` (the stored name).
std::string StoredSaveTitle(const std::string& lastSave);

// The title while capture is halted after an error: it says that capture has
// stopped, and fits the tray tip whole.
std::string HaltedTitle();

// The tray tip for a title: its first 63 characters at most, then zero bytes
// to the end of the 64, so the terminating zero always lies inside the field.
std::array<char, 64> TrayTip(const std::string& title);

}  // namespace morvasket
