/*
 * Ties the application to the GUI layer: the program's resource library, a message loop run only
 * on the GUI thread, and an exit that ends the calling thread.
 */
#include "ICurrentApplication.hpp"

#include "EndCurrentThread.hpp"
#include "GuiApplication.hpp"
#include "IInvalidRequest.hpp"
#include "ProgramResourceLibrary.hpp"

#include <QApplication>

IResourceLibrary& ICurrentApplication::userResourceLibrary() {
    return programResourceLibrary();
}

ICurrentApplication& ICurrentApplication::run() {
    // The GUI application must exist before its thread can be asked about.
    GuiApplication::ensure();
    if (!GuiApplication::isGuiThread())
        throw IInvalidRequest("The message loop runs on the GUI thread only");
    // With no frame left, no quit would ever come.
    if (GuiApplication::liveFrames() > 0)
        QApplication::exec();
    return *this;
}

void ICurrentApplication::exit() {
    endCurrentThread();
}
