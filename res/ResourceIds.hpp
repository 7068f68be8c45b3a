#pragma once

// Every resource and window id of the program, in one place. The frame, its
// title text and its accelerator table share one number, and each bitmap
// control's id is the number of the bitmap it shows.

inline constexpr unsigned long WND_MAIN = 100;

// String table.
inline constexpr unsigned long STR_TITLE = 100;
inline constexpr unsigned long STR_CURRENT_FOLDER = 300;
inline constexpr unsigned long STR_SPACE_USED = 301;
inline constexpr unsigned long STR_TOTAL_SPACE_USED = 302;
inline constexpr unsigned long STR_BYTES = 303;
inline constexpr unsigned long STR_EXAMINING = 304;

// Commands, and the close button that issues its command.
inline constexpr unsigned long CMD_CLOSE = 200;

// Static texts.
inline constexpr unsigned long ST_FOLDER_LABEL = 300;
inline constexpr unsigned long ST_SPACE_LABEL = 301;
inline constexpr unsigned long ST_TOTAL_LABEL = 302;
inline constexpr unsigned long ST_SEPARATOR_1 = 303;
inline constexpr unsigned long ST_SEPARATOR_2 = 304;
inline constexpr unsigned long ST_SEPARATOR_3 = 305;
inline constexpr unsigned long ST_UNIT_SPACE = 306;
inline constexpr unsigned long ST_UNIT_TOTAL = 307;

// Bitmaps, and the bitmap controls that show them.
inline constexpr unsigned long BMP_FOLDER = 400;
inline constexpr unsigned long BMP_PIE = 401;
inline constexpr unsigned long BMP_PIE_SLICE = 402;
inline constexpr unsigned long BMP_CLOSE = 403;
inline constexpr unsigned long BMP_FISH = 404;

// Entry fields; there is no 501.
inline constexpr unsigned long EF_FOLDER = 500;
inline constexpr unsigned long EF_SPACE_USED = 502;
inline constexpr unsigned long EF_TOTAL_SPACE = 503;
inline constexpr unsigned long EF_STATUS = 504;
