#pragma once

// Ids of the window events that the layer makes and the handlers look at.

#include <cstdint>

inline constexpr std::uint32_t WM_COMMAND =
    0x0020; // a command: its id in the low 16 bits of parameter 1
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0021; // a system command, such as SC_CLOSE
inline constexpr std::uint32_t WM_CLOSE = 0x0029;      // a close request, always posted

inline constexpr std::uint16_t SC_CLOSE = 0x8004;

// Where a command came from: the low 16 bits of parameter 2 of WM_COMMAND.
inline constexpr std::uint16_t CMDSRC_OTHER = 0;
inline constexpr std::uint16_t CMDSRC_PUSHBUTTON = 1;
inline constexpr std::uint16_t CMDSRC_MENU = 2;
inline constexpr std::uint16_t CMDSRC_ACCELERATOR = 3;
