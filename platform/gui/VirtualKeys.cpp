#include "VirtualKeys.hpp"

#include "AcceleratorEntry.hpp"

#include <Qt>

int qtKeyOfVirtualKey(std::uint16_t virtualKey) {
    struct Mapping {
        std::uint16_t virtualKey;
        int qtKey;
    };
    // The keys that accelerator tables of the program use.
    static constexpr Mapping mappings[] = {
        {VK_ESC, Qt::Key_Escape},
    };
    for (const Mapping& mapping : mappings)
        if (mapping.virtualKey == virtualKey)
            return mapping.qtKey;
    return 0;
}
