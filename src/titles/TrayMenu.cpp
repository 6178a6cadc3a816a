// The tray menu's items and what each does.
#include "titles/TrayMenu.h"

#include <utility>

#include "texts/Texts.h"

namespace morvasket {

TrayMenu::TrayMenu(WindowOps& window, AppShellOps& shell, TrayTitles& tray, StartWithWindows& startWithWindows,
                   std::function<void()> pressStart)
    : window_(window), shell_(shell), tray_(tray), startWithWindows_(startWithWindows),
      pressStart_(std::move(pressStart)) {}

bool TrayMenu::Opens(std::uint32_t mouseMessage) {
    return mouseMessage == kRightButtonUp || mouseMessage == kContextMenu;
}

std::vector<TrayMenuItem> TrayMenu::Items() {
    // The button reads "Stop" while capture is on, and still while a save is
    // processed or after a halt, when it is greyed out.
    const bool stops = window_.StartCaption() == Text(TextId::StopButton);
    return {
        {TrayCommand::ShowWindow, Text(TextId::TrayMenuShow), true, false},
        {TrayCommand::Capture, Text(stops ? TextId::TrayMenuStopCapture : TextId::TrayMenuStartCapture),
         window_.StartEnabled(), false},
        {TrayCommand::StartWithWindows, Text(TextId::TrayMenuStartWithWindows), true, startWithWindows_.IsOn()},
        {TrayCommand::Exit, Text(TextId::TrayMenuExit), true, false},
    };
}

void TrayMenu::Open() {
    if (const auto chosen = shell_.ShowTrayMenu(Items())) {
        Choose(*chosen);
    }
}

void TrayMenu::Choose(TrayCommand command) {
    switch (command) {
    case TrayCommand::ShowWindow:
        tray_.ShowApplication();
        break;
    case TrayCommand::Capture:
        // Greyed out meanwhile (a save seen while the menu was open), the
        // button would take no press either.
        if (window_.StartEnabled()) {
            pressStart_();
        }
        break;
    case TrayCommand::StartWithWindows:
        startWithWindows_.Switch(!startWithWindows_.IsOn());
        break;
    case TrayCommand::Exit:
        shell_.TerminateApplication();
        break;
    }
}

}  // namespace morvasket
