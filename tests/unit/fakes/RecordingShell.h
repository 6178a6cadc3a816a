// A fake application shell for the tray and titles' tests: it keeps the title,
// the icons added and deleted, the handlers attached and the menus shown, and
// writes each step to a log it shares with the recording window, so the order
// across both shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/AppShellOps.h"
#include "titles/Titles.h"

namespace morvasket::testing {

class RecordingShell : public AppShellOps {
public:
    static constexpr std::uintptr_t kFormHandle = 0x1234;
    static constexpr std::uintptr_t kIconHandle = 0x5678;
    static constexpr std::uintptr_t kHaltedIconHandle = 0x9ABC;

    explicit RecordingShell(std::vector<std::string>& log) : log_(log) {}

    std::string title = EntryTitle();
    std::vector<TrayRecord> added;
    std::vector<TrayRecord> deleted;
    std::function<void()> minimizeHandler;
    std::function<void()> showRequestHandler;
    std::vector<TrayRecord> modified;
    bool deleteFails = false;
    bool addFails = false;     // an add throws
    bool modifyFails = false;  // a modify throws
    // The shell has no taskbar yet: it refuses every add and modify.
    bool taskbarMissing = false;
    // The shell has the program's icon: it refuses an add of it as one it
    // has already, takes a modify of it, and a delete removes it.
    bool holdsIcon = false;

    void SetApplicationTitle(const std::string& text) override;
    std::string ApplicationTitle() const override { return title; }
    std::uintptr_t MainWindowHandle() override { return kFormHandle; }
    std::uintptr_t ApplicationIconHandle() override { return kIconHandle; }
    std::uintptr_t HaltedIconHandle() override { return kHaltedIconHandle; }
    bool AddTrayIcon(const TrayRecord& record) override;
    bool ModifyTrayIcon(const TrayRecord& record) override;
    void DeleteTrayIcon(const TrayRecord& record) override;
    void SetMinimizeHandler(std::function<void()> handler) override;
    void SetShowRequestHandler(std::function<void()> handler) override;
    // As the application does: minimized, then its minimize event.
    void MinimizeApplication() override;
    void RestoreApplication() override { log_.push_back("restore"); }
    void BringApplicationToFront() override { log_.push_back("front"); }
    void TerminateApplication() override { log_.push_back("terminate"); }
    // Keeps the items shown and gives `menuChoice` as the player's choice.
    std::optional<TrayCommand> ShowTrayMenu(const std::vector<TrayMenuItem>& items) override;

    // Each menu shown, its items as they were.
    std::vector<std::vector<TrayMenuItem>> menusShown;
    std::optional<TrayCommand> menuChoice;

private:
    std::vector<std::string>& log_;
};

}  // namespace morvasket::testing
