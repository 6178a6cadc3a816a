// The recording application shell.
#include "fakes/RecordingShell.h"

#include <stdexcept>

namespace morvasket::testing {

// Keeps what each call was given and adds a line to the shared log. The tray methods also play a
// small shell: a successful add sets `holdsIcon`, a modify needs it, and a delete clears it. The
// test's flags choose a throw or a refusal.
void RecordingShell::SetApplicationTitle(const std::string& text) {
    title = text;
    log_.push_back("title: " + text);
}

bool RecordingShell::AddTrayIcon(const TrayRecord& record) {
    // Recorded before the outcome is decided, so an add that throws or is refused still shows as
    // an attempt.
    added.push_back(record);
    log_.push_back(std::string("tray add: ") + record.tip.data());
    if (addFails) {
        throw std::runtime_error("no shell");
    }
    if (taskbarMissing || holdsIcon) {
        return false;
    }
    holdsIcon = true;
    return true;
}

bool RecordingShell::ModifyTrayIcon(const TrayRecord& record) {
    modified.push_back(record);
    log_.push_back(std::string("tray modify: ") + record.tip.data());
    if (modifyFails) {
        throw std::runtime_error("no shell");
    }
    return !taskbarMissing && holdsIcon;
}

void RecordingShell::DeleteTrayIcon(const TrayRecord& record) {
    deleted.push_back(record);
    log_.push_back("tray delete");
    // The throw leaves `holdsIcon` as it was, so an icon held before still makes a later add
    // refused.
    if (deleteFails) {
        throw std::runtime_error("no shell");
    }
    holdsIcon = false;
}

void RecordingShell::SetMinimizeHandler(std::function<void()> handler) {
    minimizeHandler = std::move(handler);
    log_.push_back("minimize handler");
}

void RecordingShell::SetShowRequestHandler(std::function<void()> handler) {
    showRequestHandler = std::move(handler);
    log_.push_back("show request handler");
}

void RecordingShell::MinimizeApplication() {
    log_.push_back("minimize");
    // Logged first, so lines the handler writes come after "minimize".
    if (minimizeHandler) {
        minimizeHandler();
    }
}

std::optional<TrayCommand> RecordingShell::ShowTrayMenu(const std::vector<TrayMenuItem>& items) {
    menusShown.push_back(items);
    log_.push_back("menu");
    return menuChoice;
}

}  // namespace morvasket::testing
