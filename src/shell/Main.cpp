// The program entry: start-up and end, in their order.
#include <windows.h>

#include <commctrl.h>

#include "shell/Application.h"
#include "shell/ErrorReport.h"
#include "shell/Form1.h"
#include "titles/Titles.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    using namespace morvasket;
    using namespace morvasket::shell;
    try {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);

        Application application(instance);
        application.SetTitle(kEntryTitle);
        TForm1 Form1(application);
        Form1.OnCreate();
        application.SetMainForm(Form1);
        // The show state Windows passed at start (from the starter's
        // STARTUPINFO): normal, maximized, or minimized without the window.
        application.Run(showCommand);
        Form1.Destroy();
    } catch (...) {
        ReportCurrentException();
        return 1;
    }
    return 0;
}
