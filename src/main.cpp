#include "DiskUsageWindow.hpp"
#include "IApplication.hpp"
#include "IMessageBox.hpp"
#include "IString.hpp"
#include "IWindow.hpp"
#include "ResourceIds.hpp"

// Exit codes: 1 after the usage message, 0 once the window's message loop has
// ended. The program catches no exception: one that escapes ends the process
// with its text on standard error and exit code 3.
int main(int argc, char* argv[]) {
    if (argc != 2) {
        IMessageBox usage(IWindow::desktopWindow());
        usage.setTitle("Usage error");
        IString start("Usage: ");
        IString program(argv[0]);
        IString named = start + program;
        IString tail(" <Folder>");
        IString message = named + tail;
        usage.show(message, IMessageBox::information, 0);
        return 1;
    }

    DiskUsageWindow window(WND_MAIN, argv[1]);
    window.show(true);
    IApplication::current().run();
    return 0;
}
