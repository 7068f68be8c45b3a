#pragma once

// A modal message box with an icon and one OK button, modal to its owner (to
// nothing when the owner is the desktop).
//
// Caveats:
// - The title and the text are shown exactly as given, as plain text.
// - Any thread may make and show a box. From a thread other than the GUI
//   thread, show() is carried to the GUI thread and awaited there until the
//   box is dismissed. A box whose owner is gone (or goes while it is shown) is
//   dropped, and show() returns at once.
// - The first box of the process makes the process ready for the window
//   system, so a box works before any window exists.

#include "IString.hpp"

class IWindow;

class IMessageBox {
public:
    // 0: information icon; 4: error icon. Both with a single OK button.
    enum Severity { information = 0, error = 4 };
    enum Response { ok = 1, unknown = 0 };

    explicit IMessageBox(IWindow* owner);
    IMessageBox(const IMessageBox&) = delete;
    IMessageBox& operator=(const IMessageBox&) = delete;
    ~IMessageBox();

    IMessageBox& setTitle(const IString& title);
    // Help id 0 means no help. Returns once the user has dismissed the box.
    Response show(const IString& text, Severity severity, unsigned long helpId = 0);

private:
    IWindow* m_owner;
    IString m_title;
};
