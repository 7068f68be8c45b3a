#pragma once

// Reads a picture compiled into the program as XPM lines. Layer-internal.
//
// Caveats:
// - The lines are checked before Qt reads them: the header, the number of
//   lines and the length of every pixel row must agree, and every pixel must
//   name a colour of the palette, so a malformed picture is refused instead of
//   read past its end or drawn in a colour nobody chose.
// - Pixels whose colour key carries the symbolic name "invert" are gathered
//   into the image's inversion region.

#include "BitmapImage.hpp"

#include <memory>
#include <span>

// The picture, or nothing when the lines do not form a valid XPM image.
std::shared_ptr<const IBitmapHandle::Image> readXpmPicture(std::span<const char* const> xpm);
