#pragma once

// One entry of an accelerator table: a key and the command it gives.

#include <cstdint>

inline constexpr std::uint16_t AF_VIRTUALKEY = 0x0002; // the key is a virtual-key code
inline constexpr std::uint16_t VK_ESC = 0x000F;

struct AcceleratorEntry {
    std::uint16_t flags;
    std::uint16_t key;
    std::uint16_t command;
};
