/*
 * Builds push buttons on PictureButton, with an optional picture and a border governed by the
 * BS_NOBORDER bit of the style word. A click becomes a WM_COMMAND carrying the button's id,
 * dispatched to the owner that installControl recorded.
 */
#include "IPushButton.hpp"

#include "BitmapImage.hpp"
#include "IEvent.hpp"
#include "InstallControl.hpp"
#include "PictureButton.hpp"
#include "WindowMessages.hpp"
#include "WindowPlatform.hpp"
#include "WindowStyles.hpp"

IPushButton::Style IPushButton::defaultStyle() {
    return Style(WS_VISIBLE, 0);
}

IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                         const Style& style)
    : IPushButton(id, parent, owner, rect, style.asUnsignedLong(), IBitmapHandle()) {}

IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                         std::uint32_t styleWord, const IBitmapHandle& picture)
    : ITextControl(id) {
    QWidget* parentWidget = windowplatform::parentWidget(parent);
    auto* button =
        new PictureButton(parentWidget, picture.isValid() ? picture.image()->image : QImage());
    button->setBorder(!(styleWord & BS_NOBORDER));
    // Pressing the button gives its owner the command with the button's id.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] {
        // The owner is read from the platform record at click time; with no owner, the click is
        // dropped.
        IWindow* target = platform().owner;
        if (!target)
            return;
        IEvent event(target, WM_COMMAND, std::uint32_t(this->id()), CMDSRC_PUSHBUTTON);
        target->dispatch(event);
    });
    windowplatform::installControl(*this, button, owner, rect, styleWord);
}

IPushButton::~IPushButton() = default;

IPushButton& IPushButton::disableBorder() {
    // Setting the bit changes nothing when it is already set, and then the widget is left as it
    // is.
    std::uint32_t styleWord = platform().styleWord | BS_NOBORDER;
    if (styleWord == platform().styleWord)
        return *this;
    platform().styleWord = styleWord;
    if (auto* button = static_cast<PictureButton*>(platform().widget.data()))
        button->setBorder(false);
    return *this;
}

bool IPushButton::hasBorder() const {
    return !(platform().styleWord & BS_NOBORDER);
}
