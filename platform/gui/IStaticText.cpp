/*
 * Builds static text on a QLabel that shows plain text, never markup. The alignment is kept in
 * m_alignment and mapped through a table of Qt alignments; only topLeftWrapped turns word wrapping
 * on. The DT_ERASERECT bit of the style decides whether the label fills its background.
 */
#include "IStaticText.hpp"

#include "IInvalidParameter.hpp"
#include "InstallControl.hpp"
#include "WindowPlatform.hpp"
#include "WindowStyles.hpp"

#include <QLabel>

#include <string>

namespace {

Qt::Alignment qtAlignment(IStaticText::Alignment alignment) {
    // Indexed by the alignment's value, which setAlignment keeps in 0 to 9, the table's ten
    // entries; the first two entries are both top-left.
    static constexpr Qt::Alignment table[] = {
        Qt::AlignLeft | Qt::AlignTop,       Qt::AlignLeft | Qt::AlignTop,
        Qt::AlignHCenter | Qt::AlignTop,    Qt::AlignRight | Qt::AlignTop,
        Qt::AlignLeft | Qt::AlignVCenter,   Qt::AlignCenter,
        Qt::AlignRight | Qt::AlignVCenter,  Qt::AlignLeft | Qt::AlignBottom,
        Qt::AlignHCenter | Qt::AlignBottom, Qt::AlignRight | Qt::AlignBottom,
    };
    // Not range-checked here: the callers pass topLeft or a value that setAlignment has checked.
    return table[alignment];
}

} // namespace

IStaticText::Style IStaticText::defaultStyle() {
    return Style(WS_VISIBLE | DT_ERASERECT, 0x3);
}

IStaticText::IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                         const Style& style)
    : ITextControl(id) {
    auto* label = new QLabel(windowplatform::parentWidget(parent));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(qtAlignment(topLeft));
    label->setWordWrap(false);
    label->setAutoFillBackground(style.asUnsignedLong() & DT_ERASERECT);
    windowplatform::installControl(*this, label, owner, rect, style.asUnsignedLong());
}

IStaticText::~IStaticText() = default;

IStaticText& IStaticText::setAlignment(Alignment alignment) {
    if (alignment < topLeft || alignment > bottomRight)
        throw IInvalidParameter("Alignment " + std::to_string(int(alignment)) +
                                " is not one of 0 to 9");
    if (alignment == m_alignment)
        return *this;
    m_alignment = alignment;
    if (auto* label = static_cast<QLabel*>(platform().widget.data())) {
        label->setAlignment(qtAlignment(alignment));
        // Set on every change, so leaving topLeftWrapped turns wrapping off again.
        label->setWordWrap(alignment == topLeftWrapped);
    }
    return *this;
}

IStaticText::Alignment IStaticText::alignment() const {
    return m_alignment;
}
