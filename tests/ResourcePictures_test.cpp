/*
 * Checks the program's bitmaps and its window icon pixel by pixel: sizes and colour tables, the
 * pale grey background and where drawing stops, the exact set of colours each uses, and shapes
 * that tell one picture from another. Each picture is loaded once through the running
 * application's user resource library and cached, so every test reads the same images. The
 * scanners all reduce to extentOf, the bounding box of the pixels that pass a test;
 * expectColoursWithin pairs it with strayPixel to require that a colour is drawn and stays inside
 * given areas.
 */
#include "BitmapImage.hpp"
#include "IApplication.hpp"
#include "IResourceLibrary.hpp"
#include "ResourceIds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>
#include <vector>

// What the program's pictures show, as far as pixels can tell it.

// Lets a failing comparison of rectangles say which pixels they cover.
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "columns " << rect.left() << " to " << rect.right() << ", rows " << rect.top() << " to "
         << rect.bottom();
}

// The pictures. Rows and columns count from the top-left pixel; a QRect below
// gives the columns as x and the rows as y.

namespace {

const QRgb black = qRgb(0, 0, 0);
const QRgb darkBlue = qRgb(0, 0, 128);
const QRgb darkMagenta = qRgb(128, 0, 128);
const QRgb darkGrey = qRgb(128, 128, 128);
const QRgb paleGrey = qRgb(204, 204, 204);
const QRgb blue = qRgb(0, 0, 255);
const QRgb cyan = qRgb(0, 255, 255);
const QRgb magenta = qRgb(255, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb white = qRgb(255, 255, 255);
// qRgb sets alpha to 255, so this 0 differs from black: it is the fully transparent value that the
// icon's mask pixels read back as.
const QRgb transparent = 0;

// clang-format off
const QList<QRgb> standardPalette = {
    black,               darkBlue,            qRgb(0, 128, 0),     qRgb(0, 128, 128), //  0-3
    qRgb(128, 0, 0),     darkMagenta,         qRgb(128, 128, 0),   darkGrey,          //  4-7
    paleGrey,            blue,                qRgb(0, 255, 0),     cyan,              //  8-11
    qRgb(255, 0, 0),     magenta,             yellow,              white,             // 12-15
};

// Bitmap 400's colour table: its drawing uses entries 0 to 9, and the black entries 10 to 15 are
// never painted, as ColoursEachPictureUses checks.
const QList<QRgb> folderPalette = {
    paleGrey,            qRgb(244, 241, 203), qRgb(8, 0, 10),      qRgb(246, 198, 143), //  0-3
    qRgb(198, 150, 95),  qRgb(72, 61, 74),    qRgb(255, 255, 122), qRgb(241, 250, 240), //  4-7
    qRgb(255, 125, 20),  qRgb(255, 249, 255), black,               black,               //  8-11
    black,               black,               black,               black,               // 12-15
};
// clang-format on

// Bitmap 400's colours, by what they paint.
const QRgb cream = folderPalette[1];
const QRgb outline = folderPalette[2];
const QRgb lightTan = folderPalette[3];
const QRgb sideTan = folderPalette[4];
const QRgb shadow = folderPalette[5];
const QRgb lightYellow = folderPalette[6];
const QRgb nearWhite = folderPalette[7];
const QRgb orange = folderPalette[8];
const QRgb otherNearWhite = folderPalette[9];

// Returns the image of bitmap `id`. try_emplace default-constructs a handle only for a new id, and
// that handle is then filled from the library; std::map never moves its nodes when others are
// inserted, so the handles of earlier ids stay where they were.
const IBitmapHandle::Image& bitmap(unsigned long id) {
    // Loaded once each and kept for the whole run: the cases below only look.
    static std::map<unsigned long, IBitmapHandle> loaded;
    auto [entry, added] = loaded.try_emplace(id);
    if (added)
        entry->second = IApplication::current().userResourceLibrary().loadBitmap(IResourceId(id));
    return *entry->second.image();
}

// The window's icon, stored under the window's own id. A function-local static is initialised
// once, on the first call, even if several threads call at once.
const IBitmapHandle::Image& icon() {
    static const IBitmapHandle loaded =
        IApplication::current().userResourceLibrary().loadIcon(IResourceId(WND_MAIN));
    return *loaded.image();
}

// The smallest rectangle holding every pixel for which the test holds.
template <typename Test> QRect extentOf(const QImage& image, Test test) {
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first hit becomes the extent. If no pixel passes, the null QRect() is returned, and callers
    // compare against it to mean "nothing". For hits at (3, 4) and (5, 2) the result covers
    // columns 3 to 5 and rows 2 to 4.
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(x, y))
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

// The extent of pixels whose colour is any one of `colours`, found by linear search; if no pixel
// matches, it is the null rectangle.
QRect extentOfColours(const QImage& image, const std::vector<QRgb>& colours) {
    return extentOf(image, [&](int x, int y) {
        return std::find(colours.begin(), colours.end(), image.pixel(x, y)) != colours.end();
    });
}

// Every pixel that is not the pale grey background counts as drawing, including the other greys.
QRect drawingOf(const QImage& image) {
    return extentOf(image, [&](int x, int y) { return image.pixel(x, y) != paleGrey; });
}

// The first pixel of the colour that lies in none of the areas, if any.
std::optional<QPoint> strayPixel(const QImage& image, QRgb colour,
                                 const std::vector<QRect>& areas) {
    // Scans row by row, so the pixel found is the topmost one, and the leftmost within its row.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto holds = [&](const QRect& area) { return area.contains(x, y); };
            if (image.pixel(x, y) == colour && std::none_of(areas.begin(), areas.end(), holds))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// One rule for expectColoursWithin: pixels of `colour` must appear and lie within the union of
// `areas`; `what` names the part in failure messages.
struct ColourArea {
    QRgb colour;
    std::vector<QRect> areas;
    const char* what;
};

void expectColoursWithin(const QImage& image, const std::vector<ColourArea>& cases) {
    for (const ColourArea& c : cases) {
        // A null extent means the colour is absent, which would let the confinement check below
        // pass without testing anything.
        EXPECT_NE(extentOfColours(image, {c.colour}), QRect()) << c.what << ": not drawn";
        const auto stray = strayPixel(image, c.colour, c.areas);
        // Google Test streams the message only when the expectation fails, so `stray` is
        // dereferenced only when it holds a point.
        EXPECT_FALSE(stray.has_value())
            << c.what << " at column " << stray->x() << ", row " << stray->y();
    }
}

// Takes its argument by value, so callers' vectors stay unchanged; sorting lets two colour sets
// compare equal regardless of order.
std::vector<QRgb> sorted(std::vector<QRgb> colours) {
    std::sort(colours.begin(), colours.end());
    return colours;
}

// Collects each distinct colour once, in order of first appearance, and then sorts them; a linear
// search per pixel is enough for pictures of at most 41 by 41.
std::vector<QRgb> coloursUsed(const QImage& image) {
    std::vector<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (std::find(colours.begin(), colours.end(), image.pixel(x, y)) == colours.end())
                colours.push_back(image.pixel(x, y));
        }
    }
    return sorted(std::move(colours));
}

// From columns and rows, both inclusive.
QRect span(int left, int top, int right, int bottom) {
    // QRect(QPoint, QPoint) keeps both corners inside, so span(1, 0, 39, 39) is 39 wide and 40
    // high, unlike QRect(x, y, w, h).
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TEST(ResourcePictures, SizesAndPalettes) {
    struct Case {
        unsigned long id;
        int width;
        int height;
        const QList<QRgb>* palette;
    };
    const Case cases[] = {
        {BMP_FOLDER, 40, 40, &folderPalette},      {BMP_PIE, 41, 41, &standardPalette},
        {BMP_PIE_SLICE, 41, 41, &standardPalette}, {BMP_CLOSE, 16, 16, &standardPalette},
        {BMP_FISH, 40, 20, &standardPalette},
    };
    for (const Case& c : cases) {
        const QImage& image = bitmap(c.id).image;
        EXPECT_EQ(image.width(), c.width) << c.id;
        EXPECT_EQ(image.height(), c.height) << c.id;
        // Equal colour tables mean each bitmap is an indexed image whose table matches the
        // expected palette entry for entry and in order.
        EXPECT_EQ(image.colorTable(), *c.palette) << c.id;
        EXPECT_FALSE(image.hasAlphaChannel()) << c.id << ": a bitmap draws every pixel";
    }
    const QImage& iconImage = icon().image;
    EXPECT_EQ(iconImage.size(), QSize(32, 32));
    // mid(0, 16) takes the first 16 entries, and mid(16) takes everything after them, which may be
    // empty.
    EXPECT_EQ(iconImage.colorTable().mid(0, 16), standardPalette);
    for (QRgb entry : iconImage.colorTable().mid(16))
        EXPECT_EQ(qAlpha(entry), 0) << "past the standard palette only the mask's entries";
}

TEST(ResourcePictures, EachDrawsOnPaleGreyWithinItsOwnBounds) {
    struct Case {
        unsigned long id;
        QRect drawing;
    };
    // Each rectangle is the exact extent of the non-grey pixels, so a drawing that grows or
    // shrinks by one pixel fails here.
    const Case cases[] = {
        // Every edge but the leftmost column.
        {BMP_FOLDER, span(1, 0, 39, 39)},
        // Five blank rows and columns at the top and left, two at the bottom and
        // right, so a 40 by 40 control that cuts one edge loses nothing.
        {BMP_PIE, span(5, 5, 38, 38)},
        {BMP_PIE_SLICE, span(5, 5, 38, 38)},
        {BMP_CLOSE, span(2, 2, 14, 14)},
        {BMP_FISH, span(4, 3, 33, 16)},
    };
    for (const Case& c : cases) {
        const QImage& image = bitmap(c.id).image;
        // The top-left pixel lies outside every expected drawing rectangle, so it fixes the
        // background colour that the extents are measured against.
        EXPECT_EQ(image.pixel(0, 0), paleGrey) << c.id;
        EXPECT_EQ(drawingOf(image), c.drawing) << c.id;
    }
}

TEST(ResourcePictures, ColoursEachPictureUses) {
    struct Case {
        unsigned long id;
        std::vector<QRgb> colours;
    };
    // These lists need not be sorted: sorted() is applied to each of them before the comparison,
    // and coloursUsed sorts its own result.
    const Case cases[] = {
        // Bitmap 400 uses its palette's first ten entries, all of them.
        {BMP_FOLDER, std::vector<QRgb>(folderPalette.begin(), folderPalette.begin() + 10)},
        {BMP_PIE, {black, darkGrey, paleGrey, blue}},
        {BMP_PIE_SLICE, {black, darkGrey, paleGrey, blue, magenta}},
        {BMP_CLOSE, {black, paleGrey, white}},
        {BMP_FISH, {black, darkGrey, paleGrey}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coloursUsed(bitmap(c.id).image), sorted(c.colours)) << c.id;
    // transparent is listed because the icon's masked pixels read back with alpha 0.
    EXPECT_EQ(coloursUsed(icon().image),
              sorted({transparent, black, darkBlue, darkMagenta, darkGrey, paleGrey, blue, cyan,
                      magenta, yellow, white}));
}

TEST(ResourcePictures, FolderStandsUprightInPerspective) {
    const QImage& folder = bitmap(BMP_FOLDER).image;
    // Each of the folder's colours must be drawn and stay in its region: tan back cover in the
    // upper half, side strip in columns 28 to 39, the turned-up corner's colours in the lower-left
    // quadrant, and the shadow from column 10 and row 12 to the corner.
    expectColoursWithin(folder, {
                                    {lightTan, {span(1, 0, 39, 19)}, "back cover, along the top"},
                                    {sideTan, {span(28, 0, 39, 39)}, "side strip, at the right"},
                                    {lightYellow, {span(1, 20, 19, 39)}, "turned-up corner"},
                                    {orange, {span(1, 20, 19, 39)}, "its edge"},
                                    {nearWhite, {span(1, 20, 19, 39)}, "its highlights"},
                                    {otherNearWhite, {span(1, 20, 19, 39)}, "its highlights"},
                                    {shadow, {span(10, 12, 39, 39)}, "shadow, at the lower right"},
                                });
    // The tab of the back cover is what reaches the top edge.
    for (int x = 0; x < folder.width(); ++x) {
        // The top row may hold only background, outline or back-cover tan, so no other part
        // reaches above the tab.
        const QRgb top = folder.pixel(x, 0);
        EXPECT_TRUE(top == paleGrey || top == outline || top == lightTan) << x;
    }
    // The front cover takes most of the picture.
    std::vector<int> counts(folderPalette.size());
    // Counting by palette index works because the image is indexed; counts has one slot per table
    // entry, 16 in all.
    for (int y = 0; y < folder.height(); ++y) {
        for (int x = 0; x < folder.width(); ++x)
            ++counts[static_cast<std::size_t>(folder.pixelIndex(x, y))];
    }
    // max_element returns the first of the largest counts, so index 1 (cream) must beat every
    // other entry, with the background at index 0 only allowed to be smaller.
    EXPECT_EQ(std::max_element(counts.begin(), counts.end()) - counts.begin(), 1);
    // It recedes to the right: its top edge falls from left to right.
    const auto topOfCream = [&](int x) {
        return extentOf(folder,
                        [&](int px, int py) { return px == x && folder.pixel(px, py) == cream; })
            .top();
    };
    // Rows grow downward, so a smaller top at column 2 than at column 29 means the cream edge is
    // higher on the left and drops toward the right.
    EXPECT_LT(topOfCream(2), topOfCream(29));
}

TEST(ResourcePictures, PieHasAWedgeCutOutThatTheSliceFillsAgain) {
    const QImage& pie = bitmap(BMP_PIE).image;
    const QImage& slice = bitmap(BMP_PIE_SLICE).image;
    // The pie's outline and body fill columns and rows 5 to 35; its dark grey shadow reaches three
    // pixels further, to 38.
    EXPECT_EQ(extentOfColours(pie, {black, blue}), span(5, 5, 35, 35));
    const QRect pieShadow = extentOfColours(pie, {darkGrey});
    EXPECT_EQ(pieShadow.bottomRight(), QPoint(38, 38)) << "three pixels below and right";

    // Angles clockwise from 3 o'clock, 60 degrees being 5 o'clock.
    struct Case {
        // An angle in degrees, a distance from the centre in pixels, and whether that point lies
        // inside the cut-out wedge.
        double degrees;
        double radius;
        bool inWedge;
    };
    // Points at 15, 30 and 45 degrees fall in the wedge; points at -15 and 75 degrees, and in the
    // other three quarters, lie in the blue body.
    const Case cases[] = {
        {-90, 10, false}, {180, 10, false}, {90, 10, false}, {-15, 10, false}, {75, 10, false},
        {15, 12, true},   {30, 10, true},   {45, 10, true},  {30, 13, true},
    };
    for (const Case& c : cases) {
        const double angle = c.degrees * std::numbers::pi / 180;
        // The centre 20.5 is the middle of a 41-pixel image. For 30 degrees at radius 10, x =
        // floor(20.5 + 8.66) = 29 and y = floor(20.5 + 5) = 25, giving pixel (29, 25), which is
        // below and to the right of the centre because rows grow downward.
        const int x = static_cast<int>(std::floor(20.5 + c.radius * std::cos(angle)));
        const int y = static_cast<int>(std::floor(20.5 + c.radius * std::sin(angle)));
        if (c.inWedge) {
            // Inside the wedge the pie shows background or its shadow, while the slice fills the
            // same pixel with magenta.
            EXPECT_TRUE(pie.pixel(x, y) == paleGrey || pie.pixel(x, y) == darkGrey) << c.degrees;
            EXPECT_EQ(slice.pixel(x, y), magenta) << c.degrees;
        } else {
            EXPECT_EQ(pie.pixel(x, y), blue) << c.degrees;
            EXPECT_EQ(slice.pixel(x, y), blue) << c.degrees;
        }
    }

    // The slice changes nothing outside the notch.
    const QRect notch = span(22, 21, 36, 34);
    // Every pixel outside the notch rectangle must match between the two bitmaps, so the slice
    // differs from the pie only around the wedge.
    for (int y = 0; y < pie.height(); ++y) {
        for (int x = 0; x < pie.width(); ++x) {
            if (!notch.contains(x, y)) {
                EXPECT_EQ(slice.pixel(x, y), pie.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(ResourcePictures, CloseCrossWithHighlightsAlongItsLowerAndRightEdges) {
    const QImage& cross = bitmap(BMP_CLOSE).image;
    // The black cross fills columns and rows 2 to 13; the white highlights reach one pixel
    // further, to (14, 14).
    EXPECT_EQ(extentOfColours(cross, {black}), span(2, 2, 13, 13));
    EXPECT_EQ(extentOfColours(cross, {white}).bottomRight(), QPoint(14, 14));
    // Both diagonals: (i, i) runs from top-left to bottom-right, and (15 - i, i) runs from (13, 2)
    // to (2, 13).
    for (int i = 2; i <= 13; ++i) {
        EXPECT_EQ(cross.pixel(i, i), black) << i;
        EXPECT_EQ(cross.pixel(15 - i, i), black) << i;
    }
    // Starting at 1 keeps x - 1 and y - 1 inside the image. Each white pixel must have black on
    // its left or above it, so the highlights sit only on the lower and right sides of the
    // strokes.
    for (int y = 1; y < cross.height(); ++y) {
        for (int x = 1; x < cross.width(); ++x) {
            if (cross.pixel(x, y) == white) {
                EXPECT_TRUE(cross.pixel(x - 1, y) == black || cross.pixel(x, y - 1) == black)
                    << x << "," << y;
            }
        }
    }
    // Away from the crossing, each row cuts both strokes two or three pixels wide.
    for (int y : {2, 3, 4, 5, 10, 11, 12, 13}) {
        // Rows 6 to 9 are left out because the strokes merge near the crossing. Each entry of runs
        // counts one horizontal stretch of black; a row that is black at columns 2 to 3 and 11 to
        // 13 gives {2, 3}.
        std::vector<int> runs;
        for (int x = 0; x < cross.width(); ++x) {
            if (cross.pixel(x, y) != black)
                continue;
            // A black pixel with no black to its left starts a new run; the x == 0 test keeps the
            // read of column x - 1 inside the image.
            if (x == 0 || cross.pixel(x - 1, y) != black)
                runs.push_back(0);
            ++runs.back();
        }
        // ASSERT ends the test here, because the run widths below mean nothing if the number of
        // runs is wrong.
        ASSERT_EQ(runs.size(), 2u) << y;
        for (int run : runs) {
            EXPECT_GE(run, 2) << y;
            EXPECT_LE(run, 3) << y;
        }
    }
}

TEST(ResourcePictures, FishSkeletonFacesLeft) {
    const QImage& fish = bitmap(BMP_FISH).image;
    const int width = fish.width();
    const int height = fish.height();

    // The eye hole: background that no path of background joins to the border.
    std::vector<bool> open(static_cast<std::size_t>(width * height));
    std::vector<QPoint> todo;
    // Every border pixel seeds the fill; the corners are seeded twice, which the open check below
    // absorbs.
    for (int x = 0; x < width; ++x)
        todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, height - 1)});
    for (int y = 0; y < height; ++y)
        todo.insert(todo.end(), {QPoint(0, y), QPoint(width - 1, y)});
    // A depth-first flood fill with an explicit stack: neighbours are pushed without checks and
    // filtered when they are popped.
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= width || p.y() >= height)
            continue;
        const auto at = static_cast<std::size_t>(p.y() * width + p.x());
        // The fill stops at drawn pixels and at pixels already marked, so each pixel is expanded
        // at most once.
        if (open[at] || fish.pixel(p) != paleGrey)
            continue;
        open[at] = true;
        todo.insert(todo.end(),
                    {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    // Background that the fill never reached is enclosed by drawing, and that is the eye hole; its
    // extent ending before column 14 puts the head on the left.
    const QRect eye = extentOf(fish, [&](int x, int y) {
        return fish.pixel(x, y) == paleGrey && !open[static_cast<std::size_t>(y * width + x)];
    });
    ASSERT_FALSE(eye.isNull()) << "no eye hole";
    EXPECT_LT(eye.right(), 14) << "the head is at the left";

    // The spine: one long black run through the middle rows.
    int longestRun = 0;
    // Searches rows 8 to 11. run counts consecutive black pixels and drops to 0 at any other
    // colour, and the longest run over all four rows must reach 12.
    for (int y = 8; y <= 11; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            run = fish.pixel(x, y) == black ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GE(longestRun, 12);

    // Ribs above and below the spine, between the head and the tail.
    int ribColumns = 0;
    // For each column from 14 to 27, a rib column has black both above row 8 and below row 11; at
    // least three such columns are required.
    for (int x = 14; x < 28; ++x) {
        const bool above = !extentOf(fish, [&](int px, int py) {
                                return px == x && py < 8 && fish.pixel(px, py) == black;
                            }).isNull();
        const bool below = !extentOf(fish, [&](int px, int py) {
                                return px == x && py > 11 && fish.pixel(px, py) == black;
                            }).isNull();
        ribColumns += above && below;
    }
    EXPECT_GE(ribColumns, 3);

    // The forked tail: the rightmost drawn column holds two prongs apart.
    int prongs = 0;
    // Column 33 is the rightmost drawn column. Each non-grey pixel with grey or the top edge above
    // it starts a segment, and exactly two segments means two separate prongs.
    for (int y = 0; y < height; ++y)
        prongs += fish.pixel(33, y) != paleGrey && (y == 0 || fish.pixel(33, y - 1) == paleGrey);
    EXPECT_EQ(prongs, 2);
}

TEST(ResourcePictures, IconOnATransparentBackgroundWithAnInvertingCorner) {
    const IBitmapHandle::Image& picture = icon();
    const QImage& image = picture.image;
    for (const QPoint corner : {QPoint(0, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();

    // The areas of the inversion's rectangles must add up to 10 pixels, all within the 4 by 4
    // square of columns 28 to 31 and rows 0 to 3; that corner is why only the other three corners
    // are checked for transparency.
    int inverting = 0;
    for (const QRect& rect : picture.inversion)
        inverting += rect.width() * rect.height();
    EXPECT_EQ(inverting, 10);
    EXPECT_TRUE(span(28, 0, 31, 3).contains(picture.inversion.boundingRect()));
    // Samples each rectangle at its top-left pixel: the icon must be transparent there, so
    // inverting and colour drawing do not meet at that point.
    for (const QRect& rect : picture.inversion)
        EXPECT_EQ(qAlpha(image.pixel(rect.topLeft())), 0) << "inverting pixels draw no colour";

    // Regions of the icon's parts as inclusive spans; white and dark grey may appear in any of the
    // folder and page regions, but yellow only in the two folders.
    const QRect topFolder = span(10, 0, 23, 8);
    const QRect lowerFolder = span(19, 22, 31, 31);
    const QRect page = span(18, 7, 30, 22);
    const QRect drum = span(0, 9, 12, 31);
    expectColoursWithin(image, {
                                   {cyan, {span(0, 0, 12, 12)}, "funnel, at the top left"},
                                   {blue, {drum}, "drum, below the funnel"},
                                   {darkBlue, {drum}, "drum's rim"},
                                   {darkMagenta, {drum}, "streak on the drum"},
                                   {magenta, {drum}, "highlight down the drum"},
                                   {black, {span(13, 8, 18, 24)}, "bar in the middle"},
                                   {yellow, {topFolder, lowerFolder}, "folders' checks"},
                                   {white, {topFolder, lowerFolder, page}, "folders and page"},
                                   {paleGrey, {page}, "page's text lines"},
                                   {darkGrey, {topFolder, lowerFolder, page}, "outlines"},
                               });
}
