#pragma once

// Where a window's children sit. The program's coordinates have their origin
// at the lower left, y upwards; Qt's at the top left, y downwards. A child
// keeps its distance from its parent's bottom edge, so that a change of the
// parent's height moves the child with the bottom edge.

#include "IRectangle.hpp"

#include <QWidget>

namespace windowplatform {

// Places a child, at a rectangle in its parent's coordinates (the desktop's for
// a top-level widget), and keeps the distance from the bottom with it.
void placeChild(QWidget* child, const IRectangle& rect);
// Keeps a child at this distance from its parent's bottom edge from now on.
void keepAtBottom(QWidget* child, int bottom);
void keepChildrenAtBottom(QWidget* parent);

int desktopHeight();

} // namespace windowplatform
