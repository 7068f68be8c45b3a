#pragma once

// Ends the process the layer's way when its connection to the window system
// breaks (the X server or the Wayland compositor ends, or cuts the
// connection): one line on standard error and exit code 3, as when the window
// system cannot be reached at the start. Qt's platforms would print a warning
// of their own and end with exit code 1, the code of the program's usage
// error.
//
// Caveats:
// - watch() is called once, on the GUI thread, after the application is made.
// - Qt's warning about the broken connection is the first sign: the message
//   handler gives endIfLost() every message, from any thread, and that
//   warning is never written.
// - On X the connection itself is asked whether it has broken, and an exit
//   hook also catches an end that would come without a warning. Qt's Wayland
//   platform lets nothing ask its connection and ends the process at once
//   after its warning, so there the warning is known by its words.

#include <QString>

class WindowSystemLoss {
public:
    static void watch();
    // Ends the process if the connection has broken; returns otherwise.
    static void endIfLost(const QString& message);
};
