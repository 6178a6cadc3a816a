// The switches of the command line: /capture switches capture on once the
// window is up, as a press of Start does; /tray starts the program hidden in
// the tray, as after minimizing. Each is known with "/" or "-" in front and
// in any letter case; any other argument is an unknown switch, told in a box
// while the program starts all the same.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WindowOps.h"
#include "titles/TrayTitles.h"

namespace morvasket {

struct StartSwitches {
    bool capture = false;
    bool tray = false;
    std::vector<std::string> unknown;  // as given, in their order
};

// The switches among the arguments that follow the program's name.
StartSwitches ReadStartSwitches(const std::vector<std::string>& arguments);

// The box's text for unknown switches: each named, and the known ones.
std::string UnknownSwitchesText(const std::vector<std::string>& unknown);

// What the switches ask once the window is up, in this order: the start in
// the tray, so that nothing shows first; capture switched on by `pressStart`,
// a press of Start, whose refusal is shown as a press of Start shows it and
// leaves capture off; then the unknown switches' box. Capture already on is
// never switched off.
void ActOnStartSwitches(const StartSwitches& switches, TrayTitles& tray, WindowOps& window,
                        const std::function<void()>& pressStart);

}  // namespace morvasket
