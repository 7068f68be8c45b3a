#include "UncaughtExceptionHandler.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void endWithExitCode3() {
    // current_exception() is the exception that nothing caught, if terminate
    // was reached that way.
    if (std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::exception& exception) {
            std::fprintf(stderr, "Unhandled exception: %s\n", exception.what());
        } catch (...) {
            std::fputs("Unhandled exception of unknown type\n", stderr);
        }
    } else {
        std::fputs("Program terminated\n", stderr);
    }
    std::fflush(stderr);
    std::_Exit(3);
}

// Installed before main, whenever the layer's GUI is linked in.
[[maybe_unused]] const bool installedAtStart = (installUncaughtExceptionHandler(), true);

} // namespace

void installUncaughtExceptionHandler() {
    std::set_terminate(endWithExitCode3);
}
