#pragma once

// The form in which resources are compiled into the program: plain data, no Qt.
// Texts are runs of bytes; pictures are XPM images, one pointer per line of the
// XPM array, exactly as an XPM file holds them; an accelerator table is a list
// of entries.
//
// Caveats:
// - The lists are small and unsorted; a lookup scans them, and an id listed
//   twice in one list is found at its first entry.
// - A picture's XPM lines are checked when it is loaded, not before: a
//   malformed one fails to load with the library's load error.
// - In an icon, a colour key whose symbolic name is "invert" (XPM key "s")
//   marks pixels that invert what lies beneath them; its colour is None.

#include "AcceleratorEntry.hpp"

#include <span>
#include <string_view>

struct ResourceText {
    unsigned long id;
    std::string_view text;
};

struct ResourcePicture {
    unsigned long id;
    std::span<const char* const> xpm;
};

struct ResourceAcceleratorTable {
    unsigned long id;
    std::span<const AcceleratorEntry> entries;
};

struct ResourceTable {
    std::span<const ResourceText> texts;
    std::span<const ResourcePicture> bitmaps;
    std::span<const ResourcePicture> icons;
    std::span<const ResourceAcceleratorTable> acceleratorTables;
};

// The program's own resources. Declared here and defined with the resource
// data in res/, which the program and the tests link; the layer itself never
// sees that data at compile time.
const ResourceTable& programResourceTable();
