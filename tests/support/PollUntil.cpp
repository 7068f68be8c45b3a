#include "PollUntil.hpp"

#include <algorithm>
#include <thread>

namespace testsupport {

bool pollUntil(std::chrono::milliseconds timeout, const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (holds())
            return true;
        if (late)
            return false;
        // Nothing signals a window's coming or change: xdotool and weston's
        // scene graph answer only when asked, so ask again in a while.
        std::this_thread::sleep_until(
            std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(50), deadline));
    }
}

} // namespace testsupport
