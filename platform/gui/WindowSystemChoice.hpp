#pragma once

// Which of Qt's platforms the viewer asks for, from the environment.
//
// X comes first wherever a display is named: every mainstream Wayland desktop
// also serves X clients (XWayland), and only on X does the window keep the
// place it asks for and its window-list hint; a Wayland compositor places
// windows itself. Wayland is the fallback, for a desktop with no X server.
//
// Caveats:
// - A platform the user has chosen (QT_QPA_PLATFORM, not empty) is left
//   alone: the answer is then null.
// - The answer is a list in Qt's form, separated by ';': Qt takes the first
//   platform that starts.

const char* windowSystemChoice(const char* userPlatform, const char* display);
