#pragma once

// The Qt key of a virtual-key code of an accelerator table; 0 for a code this
// layer does not know.

#include <cstdint>

int qtKeyOfVirtualKey(std::uint16_t virtualKey);
