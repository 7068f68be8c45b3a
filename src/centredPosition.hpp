#pragma once

// Where a frame of the given outer size stands centred on the desktop: its
// lower-left corner, each coordinate the half of the difference truncated
// towards zero. A frame larger than the desktop sticks out on the left and at
// the bottom; nothing pulls it back.

#include "IPoint.hpp"
#include "ISize.hpp"

IPoint centredPosition(const ISize& desktop, const ISize& frame);
