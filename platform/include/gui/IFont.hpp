#pragma once

// A font: a face name and a point size, matched against the screen when it is
// set on a window. Face "Helv" stands for the Helvetica family, which
// fontconfig resolves to a metric match (Nimbus Sans, Liberation Sans) or its
// fallback. Children take the font of the window it is set on.

#include "IString.hpp"

class IFont {
public:
    IFont(const IString& faceName, unsigned long pointSize, bool useFixedFontsOnly = false,
          bool useVectorOnly = false);

    const IString& name() const { return m_name; }
    unsigned long pointSize() const { return m_pointSize; }
    bool isFixedOnly() const { return m_fixedOnly; }
    bool isVectorOnly() const { return m_vectorOnly; }

private:
    IString m_name;
    unsigned long m_pointSize;
    bool m_fixedOnly;
    bool m_vectorOnly;
};
