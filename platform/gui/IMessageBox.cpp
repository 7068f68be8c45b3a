#include "IMessageBox.hpp"

#include "GuiApplication.hpp"
#include "IInvalidParameter.hpp"
#include "IWindow.hpp"
#include "QtText.hpp"
#include "WindowGuard.hpp"
#include "WindowPlatform.hpp"

#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::Icon iconOf(IMessageBox::Severity severity) {
    switch (severity) {
    case IMessageBox::information:
        return QMessageBox::Information;
    case IMessageBox::error:
        return QMessageBox::Critical;
    }
    throw IInvalidParameter("Unknown message box severity");
}

} // namespace

IMessageBox::IMessageBox(IWindow* owner) : m_owner(owner) {
    // The owner is not looked at here: it may belong to another thread.
    GuiApplication::ensure();
}

IMessageBox::~IMessageBox() = default;

IMessageBox& IMessageBox::setTitle(const IString& title) {
    m_title = title;
    return *this;
}

IMessageBox::Response IMessageBox::show(const IString& text, Severity severity, unsigned long) {
    QMessageBox::Icon icon = iconOf(severity);
    IWindow* owner = m_owner == IWindow::desktopWindow() ? nullptr : m_owner;
    IString title = m_title;
    Response response = unknown;
    // Until the guard has found the owner alive, only its address is used.
    WindowGuard::run(owner, [owner, icon, title, text, &response] {
        QWidget* parent = owner ? owner->platform().widget.data() : nullptr;
        if (owner && !parent)
            return; // the owner's platform window is gone
        // On the heap: the box goes with its owner if the owner goes while the
        // box is shown.
        QPointer<QMessageBox> box =
            new QMessageBox(icon, windowplatform::toQString(title), windowplatform::toQString(text),
                            QMessageBox::Ok, parent);
        box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        // The text may hold a folder name: shown as it is, never read as markup.
        box->setTextFormat(Qt::PlainText);
        // The user may select the message to copy it.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->exec();
        if (box) {
            response = ok;
            delete box.data();
        }
    });
    return response;
}
