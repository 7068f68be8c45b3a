/*
 * Tests IResourceLibrary against a ResourceTable built in this file. The load methods raise
 * IAccessError for a missing, empty or malformed entry, and each find method gives an empty
 * optional for the same numbers. The fixture's id() ties every number to its own library, so
 * lookups go to this table and not to the program's. Bitmaps and icons are kept in separate lists,
 * so a number in one list is not found through the other.
 */
#include "BitmapImage.hpp"
#include "IAccessError.hpp"
#include "IApplication.hpp"
#include "IResourceLibrary.hpp"
#include "ResourceTable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A library of its own, so the loader's rules can be shown apart from the
// program's resources.
const std::string longText(5000, 'x');

// Number 2 holds empty text, which is treated as absent. Number 3 is 5000 bytes and must come back
// whole. Number 1 appears twice, and the first entry wins.
const ResourceText texts[] = {
    {1, "one"},
    {2, ""},
    {3, longText},
    {1, "shadowed"},
};

// Each picture is a header row of width, height, colour count and characters per pixel. Then come
// one row per colour and one row per pixel line.
const char* const twoByTwo[] = {
    "2 2 2 1", ". c #CCCCCC", "# c #000000", ".#", "#.",
};
// Each of these breaks one rule of that layout: a non-numeric header field, a missing row, a row
// one character short or long, a null row, an empty colour row, or a pixel character with no
// colour.
const char* const badHeader[] = {"2 x 2 1", ". c #CCCCCC", "# c #000000", ".#", "#."};
const char* const missingRow[] = {"2 2 2 1", ". c #CCCCCC", "# c #000000", ".#"};
const char* const shortRow[] = {"2 2 2 1", ". c #CCCCCC", "# c #000000", ".#", "#"};
const char* const longRow[] = {"2 2 2 1", ". c #CCCCCC", "# c #000000", ".#", "#.."};
const char* const nullRow[] = {"2 2 2 1", ". c #CCCCCC", "# c #000000", ".#", nullptr};
const char* const emptyColour[] = {"2 2 2 1", ". c #CCCCCC", "", ".#", "#."};
const char* const unknownColour[] = {"2 2 2 1", ". c #CCCCCC", "# c #000000", ".#", "#x"};
// The '*' colour is marked as inverting; the icon test shows those pixels come out transparent and
// are gathered into the inversion region.
const char* const invertingIcon[] = {
    "3 2 3 1", "  c None", "* s invert c None", "# c #000000", "*# ", " #*",
};

// Number 17 has no rows at all, and 19 is not in the table; both must be refused like the
// malformed ones.
const ResourcePicture bitmaps[] = {
    {10, twoByTwo},      {11, badHeader}, {12, missingRow},  {13, shortRow},
    {14, longRow},       {15, nullRow},   {16, emptyColour}, {17, std::span<const char* const>()},
    {18, unknownColour},
};

const ResourcePicture icons[] = {
    {20, invertingIcon},
};

const AcceleratorEntry accelerators[] = {
    {AF_VIRTUALKEY, VK_ESC, 7},
    {0, 'q', 8},
};

// Number 31 is an empty table, which loads as an empty list; 32 is absent and raises.
const ResourceAcceleratorTable acceleratorTables[] = {
    {30, accelerators},
    {31, std::span<const AcceleratorEntry>()},
};

const ResourceTable table{texts, bitmaps, icons, acceleratorTables};

class IResourceLibraryTest : public ::testing::Test {
protected:
    // Pairs the number with m_library rather than the application's user library.
    IResourceId id(unsigned long number) const { return IResourceId(number, m_library); }

    IResourceLibrary m_library{table};
};

} // namespace

TEST_F(IResourceLibraryTest, TextComesWholeAndTheFirstEntryOfAnIdWins) {
    EXPECT_EQ(m_library.loadText(id(1)), "one");
    EXPECT_EQ(m_library.loadText(id(3)).length(), longText.size());
    EXPECT_EQ(m_library.loadText(id(3)), longText.c_str());
    EXPECT_EQ(m_library.findText(1), IString("one"));
}

TEST_F(IResourceLibraryTest, MissingOrEmptyTextRaisesOnLoadAndIsAbsentOnFind) {
    // Number 0 and 4 are absent, 2 is empty, and 10 exists only as a bitmap, so text lookup does
    // not reach other kinds.
    for (unsigned long number : {0ul, 2ul, 4ul, 10ul}) {
        EXPECT_THROW(m_library.loadText(id(number)), IAccessError) << number;
        EXPECT_FALSE(m_library.findText(number).has_value()) << number;
    }
}

TEST_F(IResourceLibraryTest, BitmapKeepsItsSizeAndPalette) {
    const IBitmapHandle bitmap = m_library.loadBitmap(id(10));
    ASSERT_TRUE(bitmap.isValid());
    EXPECT_EQ(bitmap.width(), 2);
    EXPECT_EQ(bitmap.height(), 2);
    const QImage& image = bitmap.image()->image;
    // Colour indices follow the colour rows: '.' is 0 and '#' is 1, so row ".#" gives pixels 0
    // then 1.
    EXPECT_EQ(image.colorTable(), (QList<QRgb>{qRgb(204, 204, 204), qRgb(0, 0, 0)}));
    EXPECT_EQ(image.pixelIndex(0, 0), 0);
    EXPECT_EQ(image.pixelIndex(1, 0), 1);
    EXPECT_EQ(image.pixelIndex(0, 1), 1);
    EXPECT_TRUE(bitmap.image()->inversion.isEmpty());
    EXPECT_TRUE(m_library.findBitmap(10).has_value());
}

TEST_F(IResourceLibraryTest, MalformedOrMissingPictureIsRefusedNotReadPastItsEnd) {
    for (unsigned long number : {11ul, 12ul, 13ul, 14ul, 15ul, 16ul, 17ul, 18ul, 19ul}) {
        EXPECT_THROW(m_library.loadBitmap(id(number)), IAccessError) << number;
        EXPECT_FALSE(m_library.findBitmap(number).has_value()) << number;
    }
}

TEST_F(IResourceLibraryTest, IconsAndBitmapsAreApart) {
    EXPECT_THROW(m_library.loadIcon(id(10)), IAccessError);
    EXPECT_THROW(m_library.loadBitmap(id(20)), IAccessError);
    EXPECT_FALSE(m_library.findBitmap(20).has_value());
}

TEST_F(IResourceLibraryTest, IconInvertingPixelsAreTransparentAndFormItsInversion) {
    const IBitmapHandle icon = m_library.loadIcon(id(20));
    const IBitmapHandle::Image& picture = *icon.image();
    // In "*# " and " #*", '*' sits at (0,0) and (2,1). The inversion region holds only those two
    // cells, and they share alpha 0 with the two None cells.
    EXPECT_EQ(picture.inversion, QRegion(0, 0, 1, 1) + QRegion(2, 1, 1, 1));
    for (const QPoint point : {QPoint(0, 0), QPoint(2, 1), QPoint(2, 0), QPoint(0, 1)})
        EXPECT_EQ(qAlpha(picture.image.pixel(point)), 0) << point.x() << "," << point.y();
    EXPECT_EQ(picture.image.pixel(1, 0), qRgb(0, 0, 0));
}

TEST_F(IResourceLibraryTest, AcceleratorTableKeepsItsEntriesInOrder) {
    const auto entries = m_library.loadAcceleratorTable(id(30));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].flags, AF_VIRTUALKEY);
    EXPECT_EQ(entries[0].key, VK_ESC);
    EXPECT_EQ(entries[0].command, 7);
    EXPECT_EQ(entries[1].command, 8);
    EXPECT_TRUE(m_library.loadAcceleratorTable(id(31)).empty());
    EXPECT_THROW(m_library.loadAcceleratorTable(id(32)), IAccessError);
}

TEST(IResourceId, PairsANumberWithTheProgramsLibraryUnlessGivenOne) {
    const IResourceLibrary other(table);
    // With no library given, the id takes the current application's user resource library.
    EXPECT_EQ(&IResourceId(5).resourceLibrary(), &IApplication::current().userResourceLibrary());
    EXPECT_EQ(IResourceId(5).id(), 5u);
    EXPECT_EQ(&IResourceId(6, other).resourceLibrary(), &other);
    EXPECT_EQ(IResourceId(6, other).id(), 6u);
}

TEST(IBitmapHandle, EmptyHandleHasNoPicture) {
    const IBitmapHandle handle;
    EXPECT_FALSE(handle.isValid());
    EXPECT_EQ(handle.width(), 0);
    EXPECT_EQ(handle.height(), 0);
}
