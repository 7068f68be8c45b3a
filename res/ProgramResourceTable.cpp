#include "ResourceIds.hpp"
#include "ResourceTable.hpp"

// The pictures, kept as XPM text: one character a pixel, the palette written
// out at the top of each file in palette-index order.
namespace {
#include "close.xpm"
#include "fish.xpm"
#include "folder.xpm"
#include "mainIcon.xpm"
#include "pie.xpm"
#include "pieSlice.xpm"
} // namespace

namespace {

// String table: plain 7-bit ASCII. The labels carry no colon, and the status
// text ends in three full stops, not an ellipsis character.
const ResourceText texts[] = {
    {STR_TITLE, "Disk usage"},      {STR_CURRENT_FOLDER, "Current folder"},
    {STR_SPACE_USED, "Space used"}, {STR_TOTAL_SPACE_USED, "Total space used"},
    {STR_BYTES, "Bytes"},           {STR_EXAMINING, "Examining disk usage..."},
};

const ResourcePicture bitmaps[] = {
    {BMP_FOLDER, folder_xpm}, {BMP_PIE, pie_xpm},   {BMP_PIE_SLICE, pieSlice_xpm},
    {BMP_CLOSE, close_xpm},   {BMP_FISH, fish_xpm},
};

// The icon is never loaded by the program itself.
const ResourcePicture icons[] = {
    {WND_MAIN, mainIcon_xpm},
};

// Esc, as a virtual key with no shift state, gives the close command as an
// ordinary command. The frame finds this table by its own id.
const AcceleratorEntry mainAccelerators[] = {
    {AF_VIRTUALKEY, VK_ESC, CMD_CLOSE},
};

const ResourceAcceleratorTable acceleratorTables[] = {
    {WND_MAIN, mainAccelerators},
};

} // namespace

const ResourceTable& programResourceTable() {
    static const ResourceTable table{texts, bitmaps, icons, acceleratorTables};
    return table;
}
