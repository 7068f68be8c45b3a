#include "WindowSystemChoice.hpp"

namespace {

bool isSet(const char* value) {
    return value && *value;
}

} // namespace

const char* windowSystemChoice(const char* userPlatform, const char* display) {
    if (isSet(userPlatform))
        return nullptr;
    // With no display named, X cannot be reached: Wayland is tried first, and
    // X's failure is the one reported when neither starts.
    return isSet(display) ? "xcb;wayland" : "wayland;xcb";
}
