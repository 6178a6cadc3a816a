// The tray and titles' seam over the application object, the main form,
// Shell_NotifyIconA and the tray's popup menu.
#pragma once

#include <windows.h>

#include "platform/AppShellOps.h"

namespace morvasket::shell {

// Implements the AppShellOps interface purely by delegation: callers see integers and records,
// while the window work stays with the two objects it refers to. Forward declarations are enough
// here because the class holds only references; the full definitions are needed where the methods
// are implemented.
class Application;
class TForm1;

class AppShell final : public AppShellOps {
public:
    AppShell(Application& application, const TForm1& form) : application_(application), form_(form) {}

    void SetApplicationTitle(const std::string& title) override;
    std::string ApplicationTitle() const override;
    std::uintptr_t MainWindowHandle() override;
    std::uintptr_t ApplicationIconHandle() override;
    std::uintptr_t HaltedIconHandle() override;
    bool AddTrayIcon(const TrayRecord& record) override;
    bool ModifyTrayIcon(const TrayRecord& record) override;
    void DeleteTrayIcon(const TrayRecord& record) override;
    void SetMinimizeHandler(std::function<void()> handler) override;
    void SetShowRequestHandler(std::function<void()> handler) override;
    void MinimizeApplication() override;
    void RestoreApplication() override;
    void BringApplicationToFront() override;
    void TerminateApplication() override;
    std::optional<TrayCommand> ShowTrayMenu(const std::vector<TrayMenuItem>& items) override;

private:
    // Borrowed, not owned: the application object and the form must both outlive this adapter.
    Application& application_;
    // Const is enough, as the form is only asked for its window handle.
    const TForm1& form_;
};

}  // namespace morvasket::shell
