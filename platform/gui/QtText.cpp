/*
 * Converts text both ways through UTF-8; toQString passes the byte length, so zero bytes inside
 * the text are kept.
 */
#include "QtText.hpp"

namespace windowplatform {

QString toQString(const IString& text) {
    return QString::fromUtf8(text.c_str(), qsizetype(text.length()));
}

IString fromQString(const QString& text) {
    return IString(text.toUtf8().toStdString());
}

} // namespace windowplatform
