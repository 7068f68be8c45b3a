#pragma once

// Ends the process the layer's way when its connection to the window system
// breaks (the X server ends, or cuts the connection): one line on standard
// error and exit code 3, as when the window system cannot be reached at the
// start. Qt's X platform would print its own warning and end with exit code 1,
// the code of the program's usage error.
//
// Caveats:
// - watch() is called once, on the GUI thread, after the application is made;
//   it does nothing off X.
// - Qt's warning about the broken connection is the first sign: the message
//   handler asks endIfLost() on every message, from any thread, and the
//   warning is never written. An exit hook catches an end that would come
//   without a warning.

class WindowSystemLoss {
public:
    static void watch();
    // Ends the process if the connection has broken; returns otherwise.
    static void endIfLost();
};
