#pragma once

// What lies behind an IBitmapHandle, for the layer's own use: the picture as
// Qt holds it. Included by platform sources only, never by the program.
//
// Caveats:
// - A picture read from the resources keeps its palette: image is an indexed
//   image whose colour table is the picture's palette in index order, with
//   transparent entries where the picture has no colour.
// - inversion is empty for bitmaps; for an icon it holds the pixels that
//   invert the background beneath them (those pixels are transparent in image).

#include "IBitmapHandle.hpp"

#include <QImage>
#include <QRegion>

struct IBitmapHandle::Image {
    QImage image;
    QRegion inversion;
};
