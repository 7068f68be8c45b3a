#pragma once

// The program's text and Qt's: IString holds UTF-8, QString UTF-16.

#include "IString.hpp"

#include <QString>

namespace windowplatform {

QString toQString(const IString& text);
IString fromQString(const QString& text);

} // namespace windowplatform
