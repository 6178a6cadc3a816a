// `Form1`, the main window, of class `TForm1`: its timers and open dialog, the
// window operations through which the capture cycle and the settings reach the
// controls, and the event wiring, each handler one call into the core. The
// controls' making, fonts and places are `Form1Controls`'.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/CaptureCycle.h"
#include "engine/CompanionUnpacker.h"
#include "platform/WindowOps.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32FileOpener.h"
#include "platform/win32/Win32RegistryStore.h"
#include "platform/win32/Win32SystemOps.h"
#include "settings/EditionSettings.h"
#include "settings/StartWithWindows.h"
#include "shell/AppShell.h"
#include "shell/EditionBox.h"
#include "shell/FolderWatch.h"
#include "shell/Form1Controls.h"
#include "shell/Form1Layout.h"
#include "shell/OpenDialog.h"
#include "titles/StartSwitches.h"
#include "titles/TrayMenu.h"
#include "titles/TrayTitles.h"

namespace morvasket::shell {

class Application;

class TForm1 final : public WindowOps {
public:
    // Creates the window, hidden, with all its controls, the timers (`Timer`
    // running) and the dialog, as the layout table gives them. The start
    // switches act once the window is up.
    TForm1(Application& application, StartSwitches switches);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return window_.get(); }

    // The creation handler: its steps in order; an error is reported and
    // skips the steps after it.
    void OnCreate();

    // The first show, in the show state asked for at start.
    void ShowFirst(int showCommand);
    // The window is up, shown or started in the tray: the start switches act
    // from the message loop.
    void WindowIsUp();
    // Gives the keyboard focus back to the control that had it.
    void RestoreFocus();
    // Program end: the window is hidden, `OnDestroy` runs, the window goes.
    void Destroy();

    // While the capture timer is on, the change notifications of the folders
    // where the save changes (its own, and its twin in the virtual store for a
    // virtualized program), for the message loop to wait on; none otherwise,
    // or while they cannot be watched.
    std::vector<HANDLE> FolderChangeHandles() const { return folderWatch_.Handles(); }
    // The folder has changed: the watch is armed for the next change, and
    // capture ticks at once.
    void OnFolderChanged();
    // The wait on the notification failed: the watch is given up until the
    // next tick arms it again, and the period serves meanwhile.
    void FolderWatchFailed() { folderWatch_.Stop(); }

    // Window operations.
    void SetStatusText(const std::string& text) override;
    void EnableStart(bool enabled) override;
    void SetStartCaption(const std::string& caption) override;
    void SwitchCaptureTimer(bool on) override;
    bool CaptureTimerOn() const override { return captureTimerOn_; }
    void ScheduleCaptureTick(unsigned milliseconds) override;
    std::string SourcePath() const override;
    void SetSourcePath(const std::string& path) override;
    std::string PrefixText() const override;
    bool UnpackSavesChecked() const override;
    void EnableSourceChoice(bool enabled) override;
    void SetLastSave(const std::string& name) override;
    std::string LastSave() const override;
    int EditionItemIndex() const override;
    void SelectEditionItem(int index) override;
    std::string EditionText() const override;
    int FindEditionItem(const std::string& text) const override;
    void SetDialogInitialFolder(const std::string& folder) override;
    bool RunOpenDialog() override;
    std::string DialogFileName() const override;
    bool StartEnabled() const override;
    std::string StartCaption() const override;
    void SetWindowVisible(bool visible) override;
    void ShowWarning(const std::string& message) override;
    void ShowNote(const std::string& message) override;
    void ProcessPendingEvents() override;
    void WaitForEvents(unsigned milliseconds) override;
    std::string ExecutablePath() const override;

private:
    // Handlers.
    void OnDestroy();
    void BitFileClick();
    void OnTimer();
    void StartClick();
    void OnTimerSave();
    void H3_VersionChange();
    void WMTrayIcon(LPARAM mouseMessage);
    void OnStartSwitches();
    void OnTrayMenu();

    // A tick of `TimerSave`, from its period, a sooner tick asked for, or a
    // change in the watched folder.
    void TickCapture();
    // Watches the folder of the source file shown now; where that fails, the
    // period serves and the next tick tries again.
    void WatchSourceFolder();

    template <typename Owner>
    friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND Control(ControlId id) const { return controls_.Control(id); }
    std::string Text(ControlId id) const { return controls_.Text(id); }

    Application& application_;
    win32::Win32CodePage codePage_;
    win32::Win32FileOpener files_;
    win32::Win32SystemOps system_;
    win32::Win32RegistryStore registry_;
    win32::Win32RegistryStore userRegistry_{RegistryRoot::User};
    AppShell appShell_;
    TrayTitles tray_;
    EditionSettings settings_;
    CompanionUnpacker unpacker_;
    CaptureCycle cycle_;
    StartWithWindows startWithWindows_;
    TrayMenu trayMenu_;
    StartSwitches switches_;
    OpenDialog openDialog_;
    EditionBox editionBox_;
    Form1Controls controls_;
    HWND focus_ = nullptr;
    bool visible_ = false;
    bool captureTimerOn_ = false;
    bool inCaptureTick_ = false;
    bool trayMenuAfterTick_ = false;  // asked for inside a capture tick
    FolderWatch folderWatch_;
    std::vector<std::string> notes_;  // posted, shown from the message loop
    UINT taskbarCreated_ = 0;
    win32::UniqueWindow window_;  // last, so it goes first: the controls die before their fonts
};

}  // namespace morvasket::shell
