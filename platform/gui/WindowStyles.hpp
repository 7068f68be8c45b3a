#pragma once

// Style-word bits that the layer acts on, as the program's styles carry them.

#include <cstdint>

inline constexpr std::uint32_t WS_VISIBLE = 0x80000000;
inline constexpr std::uint32_t ES_AUTOSCROLL = 0x4;
inline constexpr std::uint32_t ES_MARGIN = 0x8;
inline constexpr std::uint32_t DT_ERASERECT = 0x8000;
inline constexpr std::uint32_t BS_NOBORDER = 0x1000;
