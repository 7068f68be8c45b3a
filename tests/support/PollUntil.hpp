#pragma once

// Waits for what nothing signals by asking again and again: the X tools
// (xdotool) and weston's scene graph answer only when asked, so every wait on
// a window comes here. A wait that has something to wait on (a descriptor, a
// process's end) waits on that instead (ChildProcess, DisplayServer).
//
// - The check is asked at once, then every 50 ms, the last time when the time
//   is up.

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>

namespace testsupport {

// Whether `holds` came to hold within the time.
bool pollUntil(std::chrono::milliseconds timeout, const std::function<bool()>& holds);

// A session's window wait: the first of the windows that `shownNow` lists,
// once it lists any; nothing if it lists none within the time.
template <typename ShownNow>
auto firstShownWithin(std::chrono::milliseconds timeout, const ShownNow& shownNow)
    -> std::optional<typename std::invoke_result_t<const ShownNow&>::value_type> {
    std::optional<typename std::invoke_result_t<const ShownNow&>::value_type> first;
    pollUntil(timeout, [&] {
        auto shown = shownNow();
        if (!shown.empty())
            first = std::move(shown.front());
        return first.has_value();
    });
    return first;
}

} // namespace testsupport
