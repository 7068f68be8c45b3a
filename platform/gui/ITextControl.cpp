/*
 * Gives a control's text one interface over several widget kinds: a title bar's text is its
 * window's title, and field, label and button texts are their own. setText and text carry their
 * work through WindowGuard::run to the GUI thread. They are silent when the window is gone:
 * setText then changes nothing and text gives an empty string.
 */
#include "ITextControl.hpp"

#include "IResourceLibrary.hpp"
#include "QtText.hpp"
#include "TitleBar.hpp"
#include "WindowGuard.hpp"
#include "WindowPlatform.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

// TitleBar is tested first, by dynamic_cast; a widget of none of the listed kinds keeps its text.
void setWidgetText(QWidget* widget, const QString& text) {
    if (dynamic_cast<TitleBar*>(widget)) {
        widget->window()->setWindowTitle(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setText(text);
        // Shown from its beginning, as a field that scrolls sideways does.
        field->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

QString widgetText(const QWidget* widget) {
    if (dynamic_cast<const TitleBar*>(widget))
        return widget->window()->windowTitle();
    if (auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString();
}

} // namespace

ITextControl::ITextControl(unsigned long id) : IWindow(id) {}

ITextControl::~ITextControl() = default;

// The calls below may come from any thread: until the guard has found the
// window alive, they use its address only.

ITextControl& ITextControl::setText(const IString& text) {
    const IWindow* window = this;
    // The text is captured by value, and run's result is ignored, so a call for a destroyed window
    // is simply dropped.
    WindowGuard::run(window, [this, text] {
        if (QWidget* widget = platform().widget)
            setWidgetText(widget, windowplatform::toQString(text));
    });
    return *this;
}

ITextControl& ITextControl::setText(const IResourceId& textId) {
    const IWindow* window = this;
    WindowGuard::run(window, [this, textId] {
        // The text is loaded inside the guarded call, so a window already gone costs no loading.
        IString text = textId.resourceLibrary().loadText(textId);
        if (QWidget* widget = platform().widget)
            setWidgetText(widget, windowplatform::toQString(text));
    });
    return *this;
}

IString ITextControl::text() const {
    const IWindow* window = this;
    IString result;
    // result may be captured by reference because run waits until the call has finished or been
    // dropped.
    WindowGuard::run(window, [this, &result] {
        if (QWidget* widget = platform().widget)
            result = windowplatform::fromQString(widgetText(widget));
    });
    return result;
}
