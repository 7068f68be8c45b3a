/*
 * Fills a default QFont from an IFont field by field; only the vector-only flag is applied
 * conditionally, as an outline-only style strategy.
 */
#include "StandInFont.hpp"

#include "QtText.hpp"

QFont standInFont(const IFont& font) {
    QFont result;
    if (font.name() == "Helv") {
        result.setFamily(QStringLiteral("Helvetica"));
        result.setStyleHint(QFont::Helvetica);
    } else {
        result.setFamily(windowplatform::toQString(font.name()));
    }
    result.setPointSize(int(font.pointSize()));
    result.setFixedPitch(font.isFixedOnly());
    if (font.isVectorOnly())
        result.setStyleStrategy(QFont::ForceOutline);
    return result;
}
