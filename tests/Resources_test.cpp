/*
 * Checks the program's resource set as the window loads it: the exact title and label texts, that
 * unknown ids raise IAccessError from the load calls while the find calls return nothing, the
 * single Escape accelerator, and the exact ids held in each table. Lookups go through the running
 * application's user resource library, and the set check reads programResourceTable() directly.
 */
#include "IAccessError.hpp"
#include "IApplication.hpp"
#include "IResourceLibrary.hpp"
#include "ResourceIds.hpp"
#include "ResourceTable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The program's own resources, as the window takes them.

namespace {

// Looked up on every call rather than cached, so each test uses whatever application is current at
// that moment.
IResourceLibrary& programLibrary() {
    return IApplication::current().userResourceLibrary();
}

template <typename Entry> std::vector<unsigned long> idsOf(std::span<const Entry> entries) {
    std::vector<unsigned long> ids;
    for (const Entry& entry : entries)
        ids.push_back(entry.id);
    // Sorting makes the comparison independent of the order the entries have in the table.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(Resources, TextsAreExactlyTheProgramsOwn) {
    struct Case {
        unsigned long id;
        const char* text;
    };
    const Case cases[] = {
        {STR_TITLE, "Disk usage"},      {STR_CURRENT_FOLDER, "Current folder"},
        {STR_SPACE_USED, "Space used"}, {STR_TOTAL_SPACE_USED, "Total space used"},
        {STR_BYTES, "Bytes"},           {STR_EXAMINING, "Examining disk usage..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(programLibrary().loadText(IResourceId(c.id)), c.text) << c.id;
    // The window's id doubles as the title text's id, so loading text under WND_MAIN gives "Disk
    // usage".
    EXPECT_EQ(WND_MAIN, STR_TITLE);
}

TEST(Resources, IdsWithoutATextRaise) {
    // 305 to 307 are static texts that show no text of their own id; 0 is the
    // "no view text" id, which the title never loads.
    for (unsigned long id : {0ul, 99ul, 101ul, 299ul, 305ul, 306ul, 307ul, 400ul, 500ul}) {
        // loadText and findText must agree: an id that is missing for one is missing for the
        // other.
        EXPECT_THROW(programLibrary().loadText(IResourceId(id)), IAccessError) << id;
        EXPECT_FALSE(programLibrary().findText(id).has_value()) << id;
    }
}

TEST(Resources, EscapeAloneGivesTheCloseCommand) {
    const auto entries = programLibrary().loadAcceleratorTable(IResourceId(WND_MAIN));
    // Exactly one entry, so adding any accelerator breaks this test.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].flags, AF_VIRTUALKEY);
    EXPECT_EQ(entries[0].key, VK_ESC);
    EXPECT_EQ(entries[0].command, CMD_CLOSE);
    // The table is found only under the window's id; the command id it triggers names no table.
    EXPECT_THROW(programLibrary().loadAcceleratorTable(IResourceId(CMD_CLOSE)), IAccessError);
}

TEST(Resources, TheSetHoldsTheseResourcesAndNoOthers) {
    const ResourceTable& table = programResourceTable();
    // Exact lists: any resource added to or removed from the table must also be changed here.
    EXPECT_EQ(idsOf(table.texts), (std::vector<unsigned long>{100, 300, 301, 302, 303, 304}));
    EXPECT_EQ(idsOf(table.bitmaps), (std::vector<unsigned long>{400, 401, 402, 403, 404}));
    EXPECT_EQ(idsOf(table.icons), (std::vector<unsigned long>{WND_MAIN}));
    EXPECT_EQ(idsOf(table.acceleratorTables), (std::vector<unsigned long>{WND_MAIN}));
}

TEST(Resources, MissingPicturesRaise) {
    // The close button's own id names no bitmap: it shows bitmap 403.
    for (unsigned long id : {0ul, 100ul, 200ul, 405ul}) {
        EXPECT_THROW(programLibrary().loadBitmap(IResourceId(id)), IAccessError) << id;
        EXPECT_FALSE(programLibrary().findBitmap(id).has_value()) << id;
    }
    // Bitmap ids 400 and 403 still raise from loadIcon, so each kind of resource is looked up
    // separately.
    for (unsigned long id : {200ul, 400ul, 403ul})
        EXPECT_THROW(programLibrary().loadIcon(IResourceId(id)), IAccessError) << id;
}
