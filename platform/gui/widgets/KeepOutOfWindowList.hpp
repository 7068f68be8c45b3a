#pragma once

// Asks the window manager to give a top-level window no entry in the desktop's
// window lists (taskbar and pager), through the extended window-manager hints.
//
// Caveats:
// - For a native window that is not mapped yet: the hint is written straight
//   into its _NET_WM_STATE, which Qt keeps when it maps the window.
// - Does nothing off X (the offscreen platform, for one).

#include <QWidget>

void keepOutOfWindowList(WId window);
