// The reading of the start switches and what they do once the window is up.
#include "titles/StartSwitches.h"

#include <exception>

#include "platform/CodePage.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// Sorts the command line's arguments into two flags and a list of leftovers, then acts on them
// through the tray, the window and the pressStart callback. The names here are upper case because
// ReadStartSwitches raises each marked argument before comparing. UnknownSwitchesText turns the
// leftovers into one message, which ActOnStartSwitches shows last.
constexpr char kCaptureSwitch[] = "CAPTURE";
constexpr char kTraySwitch[] = "TRAY";

}  // namespace

StartSwitches ReadStartSwitches(const std::vector<std::string>& arguments) {
    StartSwitches switches;
    for (const std::string& argument : arguments) {
        const bool marked = !argument.empty() && (argument.front() == '/' || argument.front() == '-');
        // An unmarked argument gets an empty name, which matches neither switch, so "tray" is kept
        // as unknown while "-tray" becomes "TRAY". A lone "/" is kept as unknown too.
        const std::string name = marked ? DefaultCodePage().UpperCase(argument.substr(1)) : std::string();
        if (name == kCaptureSwitch) {
            switches.capture = true;
        } else if (name == kTraySwitch) {
            switches.tray = true;
        } else {
            switches.unknown.push_back(argument);
        }
    }
    return switches;
}

std::string UnknownSwitchesText(const std::vector<std::string>& unknown) {
    std::string named;
    for (const std::string& argument : unknown) {
        named += (named.empty() ? "" : ", ") + FormatText(TextId::QuotedSwitch, {argument});
    }
    return FormatText(unknown.size() == 1 ? TextId::UnknownSwitch : TextId::UnknownSwitches, {named});
}

void ActOnStartSwitches(const StartSwitches& switches, TrayTitles& tray, WindowOps& window,
                        const std::function<void()>& pressStart) {
    if (switches.tray) {
        tray.StartInTray();
    }
    // A press of Start while the timer is on would switch capture off, hence the check.
    if (switches.capture && !window.CaptureTimerOn()) {
        try {
            pressStart();
        } catch (const std::exception& refusal) {
            // The box a press of Start shows; the program runs on, capture off.
            window.ShowWarning(refusal.what());
        }
    }
    if (!switches.unknown.empty()) {
        window.ShowWarning(UnknownSwitchesText(switches.unknown));
    }
}

}  // namespace morvasket
