#pragma once

// Watches for top-level windows of the process that the window system destroys
// from outside (another program's `xdotool windowclose`, say): such a window
// gets a close request, as if the window manager had asked for it. A frame then
// closes by its own road; a message box counts as answered.
//
// Caveats:
// - Installed once, on the GUI thread, after the application is made; does
//   nothing off X.
// - The close request is posted, never served inside the window system's
//   event.

class DestroyedWindowWatch {
public:
    static void install();
};
