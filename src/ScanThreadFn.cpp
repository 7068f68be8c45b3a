/*
 * Runs the worker's one job: refuse a bad folder argument, or else walk it and write the counters
 * into the window's four fields and its title.
 */
#include "ScanThreadFn.hpp"

#include "DiskUsageWindow.hpp"
#include "IApplication.hpp"
#include "IMessageBox.hpp"
#include "ScanCounters.hpp"
#include "folderRefusal.hpp"
#include "scanFolder.hpp"

ScanThreadFn::ScanThreadFn(DiskUsageWindow* window, const char* folder)
    : window(window), folder(folder) {}

ScanThreadFn::~ScanThreadFn() = default;

void ScanThreadFn::run() {
    // refuse never returns, so a refused folder is never walked.
    if (const std::optional<FolderRefusal> refusal = folderRefusal(folder))
        refuse(refusal->title, refusal->message);

    scanFolder(IString(folder));

    window->folderField.setText(folder);
    window->spaceUsedField.setText(IString(totalFileBytes));
    window->totalSpaceField.setText(IString(totalUsedBytes));
    window->statusField.setText(IString("Found ") + IString(fileCount) + " files and " +
                                IString(folderCount) + " subfolders.");

    // The suffix goes after whatever the title bar shows now.
    IString current = window->title.text();
    // Shifting by 10 divides by 1024 and truncates, so 5000 used bytes show as 4 Kb.
    window->title.setTitleText(current + " - " + IString(totalUsedBytes >> 10) + " Kb", IString(),
                               0);
}

void ScanThreadFn::refuse(const IString& title, const IString& message) {
    {
        // The inner block destroys the box, which belongs to the window, before the window is
        // asked to close.
        IMessageBox box(window);
        box.setTitle(title);
        box.show(message, IMessageBox::error, 0);
    }
    window->close();
    IApplication::current().exit();
}
