/*
 * Converts the program's lower-left rectangles into Qt geometry and stores each child's distance
 * from its parent's bottom, so keepChildrenAtBottom can move the children back into place after
 * the parent's height changes.
 */
#include "ChildPlacement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>

namespace {

// The property under which a child keeps its distance from the parent's bottom.
const char* const bottomProperty = "diskusage.bottom";

} // namespace

namespace windowplatform {

void placeChild(QWidget* child, const IRectangle& rect) {
    QWidget* parent = child->parentWidget();
    int parentHeight = parent ? parent->height() : desktopHeight();
    keepAtBottom(child, rect.bottom());
    // For example, a parent 300 high and a rect from (50, 135) to (175, 155) give a Qt y of 300 -
    // 155 = 145 and a height of 20, so the child's lower edge is 135 above the bottom.
    child->setGeometry(rect.left(), parentHeight - rect.top(), rect.width(), rect.height());
}

void keepAtBottom(QWidget* child, int bottom) {
    child->setProperty(bottomProperty, bottom);
}

void keepChildrenAtBottom(QWidget* parent) {
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child)
            continue;
        QVariant bottom = child->property(bottomProperty);
        // Only children placed through placeChild or keepAtBottom carry the property; the others
        // keep their position.
        if (bottom.isValid())
            child->move(child->x(), parent->height() - bottom.toInt() - child->height());
    }
}

int desktopHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the height is 0, so a top-level child's Qt y becomes -top.
    return screen ? screen->geometry().height() : 0;
}

} // namespace windowplatform
