/*
 * Reads an XPM picture, given as an array of C strings, into an image and a region of pixels to
 * invert. The header's colour count and height pick out the colour lines and the rows that follow
 * it. Each line's length is checked before Qt parses the array, and Qt's size must match the
 * header. Each pixel whose colour key is named "invert" adds a 1×1 rectangle to the inversion.
 */
#include "XpmPicture.hpp"

#include <QRect>

#include <cstring>
#include <sstream>
#include <string>
#include <unordered_set>

namespace {

struct XpmHeader {
    int width = 0;
    int height = 0;
    int colours = 0;
    int charsPerPixel = 0;
};

bool readHeader(const char* line, XpmHeader& header) {
    if (line == nullptr)
        return false;
    std::istringstream fields(line);
    fields >> header.width >> header.height >> header.colours >> header.charsPerPixel;
    // Fails on a missing or non-numeric field, or on any count below one; anything after the
    // fourth number is not read.
    return !fields.fail() && header.width > 0 && header.height > 0 && header.colours > 0 &&
           header.charsPerPixel > 0;
}

// The colour keys of the lines given whose symbolic name is "invert".
std::unordered_set<std::string> invertingKeys(std::span<const char* const> colourLines,
                                              int charsPerPixel) {
    std::unordered_set<std::string> keys;
    for (const char* line : colourLines) {
        // Words are read only after the key, so a key that reads "s" or "invert" is never taken
        // for a word.
        std::istringstream words(line + charsPerPixel);
        std::string word;
        bool symbolic = false;
        while (words >> word) {
            if (symbolic && word == "invert")
                keys.emplace(line, static_cast<std::size_t>(charsPerPixel));
            // True only for the word right after "s": in "ab c #fff s invert", with two characters
            // per pixel, the key "ab" is kept.
            symbolic = word == "s";
        }
    }
    return keys;
}

} // namespace

std::shared_ptr<const IBitmapHandle::Image> readXpmPicture(std::span<const char* const> xpm) {
    XpmHeader header;
    if (xpm.empty() || !readHeader(xpm[0], header))
        return nullptr;
    const std::size_t colourEnd = 1 + static_cast<std::size_t>(header.colours);
    // Example: 2 colours and height 3 need at least 6 lines (header, two colour lines, three
    // rows); lines past those are not looked at.
    if (xpm.size() < colourEnd + static_cast<std::size_t>(header.height))
        return nullptr;
    const auto colourLines = xpm.subspan(1, colourEnd - 1);
    const auto rows = xpm.subspan(colourEnd, static_cast<std::size_t>(header.height));
    const std::size_t keyLength = static_cast<std::size_t>(header.charsPerPixel);
    for (const char* line : colourLines) {
        // A colour line must be longer than its key, so that invertingKeys' skip past the key
        // stays inside the string.
        if (line == nullptr || std::strlen(line) <= keyLength)
            return nullptr;
    }
    const std::size_t rowLength = keyLength * static_cast<std::size_t>(header.width);
    for (const char* row : rows) {
        // Width 4 with 2 characters per pixel needs rows of exactly 8, which keeps the key reads
        // below in bounds.
        if (row == nullptr || std::strlen(row) != rowLength)
            return nullptr;
    }

    auto picture = std::make_shared<IBitmapHandle::Image>();
    picture->image = QImage(xpm.data());
    if (picture->image.isNull() || picture->image.width() != header.width ||
        picture->image.height() != header.height)
        return nullptr;

    const auto inverting = invertingKeys(colourLines, header.charsPerPixel);
    if (!inverting.empty()) {
        for (int y = 0; y < header.height; ++y) {
            for (int x = 0; x < header.width; ++x) {
                const std::string key(rows[static_cast<std::size_t>(y)] + x * header.charsPerPixel,
                                      keyLength);
                if (inverting.contains(key))
                    picture->inversion += QRect(x, y, 1, 1);
            }
        }
    }
    return picture;
}
