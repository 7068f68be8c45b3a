#pragma once

// The liveness guard of the windows, and the road of calls from other threads
// to the GUI thread.
//
// Caveats:
// - A window is known by its address alone: the guard never reads the object,
//   so a caller may hold the address of a window that is gone. An address that
//   a new window takes over later names the new window.
// - enlist() and retire() are for the GUI thread. retire() comes first in a
//   window's destruction: from then on every call for it is dropped, and every
//   caller still waiting for one is released.
// - The GUI thread never waits here; it only takes the guard's mutex briefly.
// - The guard's state is never destroyed, so a worker may use it while the
//   process ends.

#include <functional>

class WindowGuard {
public:
    static void enlist(const void* window);
    static void retire(const void* window);
    static bool isAlive(const void* window);

    // Runs the call on the GUI thread: at once if the caller is that thread,
    // otherwise carried there in order and awaited. Gives false when the call
    // was dropped because the window is gone or went before it was served. An
    // exception of the call reaches the caller. A null window stands for the
    // desktop, which never goes.
    static bool run(const void* window, const std::function<void()>& call);

    // Queues the call for the GUI thread and returns at once, from any thread;
    // when it is served, it is dropped if the window is gone by then.
    static void post(const void* window, std::function<void()> call);
};
