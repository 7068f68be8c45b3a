/*
 * Turns the XPM lines compiled into the program into a Qt image plus the region of its inverting
 * pixels. readHeader parses the first line, and colourKeys maps each palette key to whether its
 * symbolic name is "invert". readXpmPicture checks the line count, palette lines, row lengths and
 * pixel keys before QImage parses the array, and returns null on any mismatch.
 */
#include "XpmPicture.hpp"

#include <QRect>

#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>

namespace {

struct XpmHeader {
    int width = 0;
    int height = 0;
    int colours = 0;
    int charsPerPixel = 0;
};

// Needs four positive integers; any fields after them are ignored.
bool readHeader(const char* line, XpmHeader& header) {
    if (line == nullptr)
        return false;
    std::istringstream fields(line);
    fields >> header.width >> header.height >> header.colours >> header.charsPerPixel;
    return !fields.fail() && header.width > 0 && header.height > 0 && header.colours > 0 &&
           header.charsPerPixel > 0;
}

// Each colour key of the lines given, and whether its symbolic name is "invert".
std::unordered_map<std::string, bool> colourKeys(std::span<const char* const> colourLines,
                                                 std::size_t keyLength) {
    std::unordered_map<std::string, bool> keys;
    for (const char* line : colourLines) {
        // Skips the key characters, which may themselves be spaces, before splitting the rest of
        // the line into words.
        std::istringstream words(line + keyLength);
        std::string word;
        bool symbolic = false;
        bool inverting = false;
        while (words >> word) {
            // A word counts as a symbolic name only when it directly follows "s"; for "c None s
            // invert", the word "s" sets symbolic and "invert" then sets inverting.
            inverting = inverting || (symbolic && word == "invert");
            symbolic = word == "s";
        }
        // emplace keeps the first line for a key listed twice.
        keys.emplace(std::string(line, keyLength), inverting);
    }
    return keys;
}

} // namespace

std::shared_ptr<const IBitmapHandle::Image> readXpmPicture(std::span<const char* const> xpm) {
    XpmHeader header;
    if (xpm.empty() || !readHeader(xpm[0], header))
        return nullptr;
    // Example: 4 colours and a height of 16 need at least 1 + 4 + 16 = 21 lines; these checks
    // leave any extra lines unread.
    const std::size_t colourEnd = 1 + static_cast<std::size_t>(header.colours);
    if (xpm.size() < colourEnd + static_cast<std::size_t>(header.height))
        return nullptr;
    const auto colourLines = xpm.subspan(1, colourEnd - 1);
    const auto rows = xpm.subspan(colourEnd, static_cast<std::size_t>(header.height));
    const std::size_t keyLength = static_cast<std::size_t>(header.charsPerPixel);
    for (const char* line : colourLines) {
        // Each palette line needs at least one character after its key, or the word parse would
        // start past the line's end.
        if (line == nullptr || std::strlen(line) <= keyLength)
            return nullptr;
    }
    // A pixel whose key is not in the palette would silently take colour 0.
    const auto keys = colourKeys(colourLines, keyLength);
    // Example: a width of 16 at 2 characters a pixel needs rows of exactly 32 characters.
    const std::size_t rowLength = keyLength * static_cast<std::size_t>(header.width);
    QRegion inversion;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y] == nullptr || std::strlen(rows[y]) != rowLength)
            return nullptr;
        for (std::size_t x = 0; x < static_cast<std::size_t>(header.width); ++x) {
            const auto key = keys.find(std::string(rows[y] + x * keyLength, keyLength));
            if (key == keys.end())
                return nullptr;
            // Each inverting pixel joins the region as a 1x1 rectangle at its own coordinates.
            if (key->second)
                inversion += QRect(static_cast<int>(x), static_cast<int>(y), 1, 1);
        }
    }

    auto picture = std::make_shared<IBitmapHandle::Image>();
    picture->image = QImage(xpm.data());
    picture->inversion = inversion;
    // Qt parses the array again on its own, so a null image or a size that differs from the header
    // is refused as well.
    if (picture->image.isNull() || picture->image.width() != header.width ||
        picture->image.height() != header.height)
        return nullptr;
    return picture;
}
