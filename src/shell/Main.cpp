// The program entry: start-up and end, in their order.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Win32Language.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"
#include "shell/Form1.h"
#include "shell/MessageFilter.h"
#include "shell/SingleCopy.h"
#include "titles/StartSwitches.h"
#include "titles/Titles.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    using namespace morvasket;
    using namespace morvasket::shell;
    try {
        // The texts first: every message from here on is in the user's language.
        win32::UseSystemLanguage();
        // Before anything of its own is made: a second copy only brings the
        // running one to the front.
        const SingleCopy copy;
        if (!copy.First()) {
            SingleCopy::ShowRunningCopy();
            return 0;
        }

        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);

        // The arguments as the C runtime splits the command line, in the ANSI
        // code page, the program's name first.
        std::vector<std::string> arguments;
        for (int i = 1; i < __argc; ++i) {
            arguments.emplace_back(__argv[i]);
        }
        const StartSwitches switches = ReadStartSwitches(arguments);

        Application application(instance);
        application.SetTitle(EntryTitle());
        TForm1 Form1(application, switches);
        // Run as administrator, the program would hear neither the shell's
        // new taskbar, after which the tray icon must be added again, nor a
        // second start of the program by the player.
        RunGuarded([&] {
            LetMessageThrough(Form1.Handle(), ::RegisterWindowMessageA("TaskbarCreated"),
                              TextId::TaskbarMessageBlocked);
            LetMessageThrough(application.Handle(), application.ShowRequestMessage(),
                              TextId::SecondStartMessageBlocked);
        });
        Form1.OnCreate();
        // The companions lie beside the program: a folder whose name the code
        // page cannot hold is told now, not first when a save is taken.
        RunGuarded([&] { static_cast<void>(application.ExecutablePath()); });
        application.SetMainForm(Form1);
        // The show state Windows passed at start (from the starter's
        // STARTUPINFO): normal, maximized, or minimized without the window;
        // or the start in the tray that the switches ask for.
        application.Run(showCommand, switches.tray);
        Form1.Destroy();
    } catch (...) {
        ReportCurrentException();
        return 1;
    }
    return 0;
}
