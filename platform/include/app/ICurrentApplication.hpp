#pragma once

// The running program, as the class library presents it: its own resources,
// thread 1's message loop, and the end of the calling thread.
//
// Caveats:
// - run() is for thread 1 only; it returns once the last top-level frame of
//   that thread has been closed.
// - exit() ends the calling thread at once, after releasing the function
//   object of the thread facility that runs it; it never returns.

class IResourceLibrary;

class ICurrentApplication {
public:
    IResourceLibrary& userResourceLibrary();
    ICurrentApplication& run();
    [[noreturn]] void exit();

private:
    friend class IApplication;
    ICurrentApplication() = default;
};
