/*
 * Stores a font request exactly as given; standInFont later turns it into a Qt font.
 */
#include "IFont.hpp"

IFont::IFont(const IString& faceName, unsigned long pointSize, bool useFixedFontsOnly,
             bool useVectorOnly)
    : m_name(faceName), m_pointSize(pointSize), m_fixedOnly(useFixedFontsOnly),
      m_vectorOnly(useVectorOnly) {}
