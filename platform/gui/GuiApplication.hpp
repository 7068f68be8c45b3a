#pragma once

// The one QApplication of the process, and the GUI thread's queue.
//
// Caveats:
// - The application is made on first need, on the thread that first needs it,
//   which becomes the GUI thread; in the program that is thread 1.
// - It is never destroyed: a worker may still post to it while the process ends.
// - post() may be called from any thread once the application exists; the
//   call runs later on the GUI thread, in the order of posting.

#include <functional>

class GuiApplication {
public:
    // Makes the application if there is none yet. When the window system
    // cannot be reached, the process ends as for a failure that escapes. From
    // then on every fatal error of Qt ends the process that way.
    static void ensure();
    static bool exists();
    static bool isGuiThread();
    static void post(std::function<void()> call);

    // The top-level frames whose platform windows exist. When the last one
    // goes, a quit is posted; it ends the message loop if no new frame has come
    // by the time it is served.
    static void frameCreated();
    static void frameDestroyed();
    static int liveFrames();
};
