// Renders every picture of the program's resources to a PNG at eight times its
// size, through the same loader the program uses, so that a drawing can be
// looked at pixel by pixel. An icon is shown over a checkerboard, its
// transparent pixels letting the board through and its inverting pixels
// inverting it.

#include "BitmapImage.hpp"
#include "IResourceLibrary.hpp"
#include "ResourceTable.hpp"

#include <QImage>
#include <QString>

#include <cstdio>
#include <string>

namespace {

constexpr int scale = 8;

QRgb boardColour(int x, int y) {
    return ((x + y) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(96, 96, 96);
}

QImage enlarge(const IBitmapHandle::Image& picture) {
    const QImage source = picture.image.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.width() * scale, source.height() * scale, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            QRgb colour = source.pixel(x, y);
            if (qAlpha(colour) != 255) {
                colour = boardColour(x, y);
                if (picture.inversion.contains(QPoint(x, y)))
                    colour = qRgb(255 - qRed(colour), 255 - qGreen(colour), 255 - qBlue(colour));
            }
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx)
                    out.setPixel(x * scale + dx, y * scale + dy, colour);
            }
        }
    }
    return out;
}

bool save(const IBitmapHandle& handle, const std::string& path) {
    if (!enlarge(*handle.image()).save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "render-resources: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    const ResourceTable& table = programResourceTable();
    const IResourceLibrary library(table);
    bool ok = true;
    for (const ResourcePicture& bitmap : table.bitmaps) {
        ok = save(library.loadBitmap(IResourceId(bitmap.id, library)),
                  folder + "/bitmap-" + std::to_string(bitmap.id) + ".png") &&
             ok;
    }
    for (const ResourcePicture& icon : table.icons) {
        ok = save(library.loadIcon(IResourceId(icon.id, library)),
                  folder + "/icon-" + std::to_string(icon.id) + ".png") &&
             ok;
    }
    return ok ? 0 : 1;
}
