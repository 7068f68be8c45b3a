#pragma once

// A loaded picture, shared by value. The pixels are the layer's own affair:
// BitmapImage.hpp, inside the layer, tells what lies behind the handle.

#include <memory>

class IBitmapHandle {
public:
    struct Image;

    IBitmapHandle() = default;
    explicit IBitmapHandle(std::shared_ptr<const Image> image) : m_image(std::move(image)) {}

    bool isValid() const { return m_image != nullptr; }
    int width() const;
    int height() const;
    const Image* image() const { return m_image.get(); }

private:
    std::shared_ptr<const Image> m_image;
};
