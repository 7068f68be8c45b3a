/*
 * Reports a picture's size from its Qt image, or 0 for an empty handle.
 */
#include "IBitmapHandle.hpp"

#include "BitmapImage.hpp"

int IBitmapHandle::width() const {
    return m_image ? m_image->image.width() : 0;
}

int IBitmapHandle::height() const {
    return m_image ? m_image->image.height() : 0;
}
