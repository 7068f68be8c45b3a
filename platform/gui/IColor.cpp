#include "IColor.hpp"

#include "IInvalidParameter.hpp"

#include <string>

IColor::IColor(long colorIndex) {
    if (colorIndex < -2)
        throw IInvalidParameter("Colour index " + std::to_string(colorIndex) + " is below -2");
    // The original platform's default colour table, as far as the program uses it.
    if (colorIndex != paleGray)
        throw IInvalidParameter("Colour index " + std::to_string(colorIndex) +
                                " is not in the colour table");
    m_red = m_green = m_blue = 204;
}
