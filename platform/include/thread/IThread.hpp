#pragma once

// A thread of its own that runs a function object once.
//
// Caveats:
// - The constructor starts the thread at once and returns without waiting
//   for it; the thread may run before the constructor has returned.
// - The thread holds its own reference to the function object and drops it
//   when run returns, or when run ends the thread through
//   ICurrentApplication::exit; the function object may thus be destroyed on
//   the new thread.
// - Nothing waits for the thread, and the end of the process ends it wherever
//   it is. Destroying the thread object neither stops nor waits for it.
// - The stack is large enough for the deepest folder walk the file-system
//   layer allows.
// - A thread set up for the window system may use windows owned by another
//   thread: every such call is carried to the owner's thread (see IWindow).
// - An exception that leaves run is not caught here: it ends the process.

#include "IReference.hpp"
#include "IThreadFn.hpp"

class IThread {
public:
    // Starts a thread that calls function->run() once. autoInitGUI asks for
    // the thread to be set up for the window system before run, which on this
    // layer needs nothing (see the caveats). If the system refuses the thread,
    // IOutOfSystemResource is raised and the thread's own reference is dropped
    // first.
    explicit IThread(const IReference<IThreadFn>& function,
                     bool autoInitGUI = defaultAutoInitGUI());
    IThread(const IThread&) = delete;
    IThread& operator=(const IThread&) = delete;
    ~IThread();

    // Whether new threads are set up for the window system unless told
    // otherwise: true in a windowed process, which every process of this
    // layer is. Found out on the first call and remembered.
    static bool defaultAutoInitGUI();
};
