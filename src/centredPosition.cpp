#include "centredPosition.hpp"

IPoint centredPosition(const ISize& desktop, const ISize& frame) {
    // Signed 32-bit division truncates towards zero: -1 / 2 gives 0, -3 / 2 gives -1.
    return IPoint((desktop.width() - frame.width()) / 2, (desktop.height() - frame.height()) / 2);
}
