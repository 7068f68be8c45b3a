/*
 * Wraps a single-line EntryWidget as a text control. The margin lives in the style word on the
 * platform record and is mirrored onto the widget, while read-only state and the text limit live
 * only on the widget, so with no widget isWriteable gives false and limit gives 0. Setters return
 * the control for chaining and leave the widget alone when nothing would change.
 */
#include "IEntryField.hpp"

#include "EntryWidget.hpp"
#include "IInvalidParameter.hpp"
#include "InstallControl.hpp"
#include "WindowPlatform.hpp"
#include "WindowStyles.hpp"

#include <QLineEdit>

#include <string>

namespace {

// Casts without checking, so it is valid only for controls whose widget is a QLineEdit; it gives
// null when there is no widget.
QLineEdit* fieldOf(const IWindow& window) {
    return static_cast<QLineEdit*>(window.platform().widget.data());
}

} // namespace

IEntryField::Style IEntryField::defaultStyle() {
    return Style(WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 0x3);
}

IEntryField::IEntryField(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                         const Style& style)
    : ITextControl(id) {
    auto* field = new EntryWidget(windowplatform::parentWidget(parent));
    field->setMargin(style.asUnsignedLong() & ES_MARGIN);
    windowplatform::installControl(*this, field, owner, rect, style.asUnsignedLong());
}

IEntryField::~IEntryField() = default;

IEntryField& IEntryField::disableDataUpdate() {
    if (QLineEdit* field = fieldOf(*this); field && !field->isReadOnly())
        field->setReadOnly(true);
    return *this;
}

bool IEntryField::isWriteable() const {
    QLineEdit* field = fieldOf(*this);
    return field && !field->isReadOnly();
}

IEntryField& IEntryField::disableMargin() {
    std::uint32_t styleWord = platform().styleWord & ~ES_MARGIN;
    // An unchanged word means the margin bit was already clear, so the widget is not touched.
    if (styleWord == platform().styleWord)
        return *this;
    platform().styleWord = styleWord;
    if (QLineEdit* field = fieldOf(*this)) {
        // The selection is kept across the change of style.
        int start = field->selectionStart();
        int length = field->selectionLength();
        static_cast<EntryWidget*>(field)->setMargin(false);
        // selectionStart is -1 when nothing is selected, and then no selection is restored.
        if (start >= 0)
            field->setSelection(start, length);
        field->update();
    }
    return *this;
}

bool IEntryField::hasMargin() const {
    return platform().styleWord & ES_MARGIN;
}

IEntryField& IEntryField::setLimit(unsigned long limit) {
    QLineEdit* field = fieldOf(*this);
    if (!field)
        return *this;
    // The limit may not cut the current text: with five characters, a limit of 3 throws and a
    // limit of 5 is kept.
    if (unsigned long length = static_cast<unsigned long>(field->text().size()); length > limit)
        throw IInvalidParameter("A text limit of " + std::to_string(limit) +
                                " is below the length of the text, " + std::to_string(length));
    if (static_cast<unsigned long>(field->maxLength()) != limit)
        field->setMaxLength(int(limit));
    return *this;
}

unsigned long IEntryField::limit() const {
    QLineEdit* field = fieldOf(*this);
    return field ? static_cast<unsigned long>(field->maxLength()) : 0;
}
