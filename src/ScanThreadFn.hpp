#pragma once

// The worker's function object. Run once on the worker thread, it checks that
// the folder argument names a folder, has the tree walked, and writes the
// results into the main window's four entry fields and its title. On a bad
// argument it shows an error box owned by the window, asks the window to
// close and ends the worker thread instead.

#include "IString.hpp"
#include "IThreadFn.hpp"

class DiskUsageWindow;

class ScanThreadFn : public IThreadFn {
public:
    // Keeps both pointers as they are: the window is not owned, and the folder
    // text is the argument vector's own, which lasts as long as the process.
    ScanThreadFn(DiskUsageWindow* window, const char* folder);

    virtual void run() override;

protected:
    virtual ~ScanThreadFn() override;

private:
    [[noreturn]] void refuse(const IString& title, const IString& message);

    DiskUsageWindow* window; // not owned, not counted
    const char* folder;      // the argument's own characters, not a copy
};
