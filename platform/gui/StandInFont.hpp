#pragma once

// The Qt font that stands in for a font of the original platform: the face
// "Helv" maps to the Helvetica family, which fontconfig resolves to a metric
// match (Nimbus Sans, Liberation Sans) or its fallback; other faces are taken
// by their names. The point size is kept.

#include "IFont.hpp"

#include <QFont>

QFont standInFont(const IFont& font);
