#include "UncaughtExceptionHandler.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <unistd.h> // pause

namespace {

// Set by the first failing thread, never cleared: the process is ending.
std::atomic_flag g_ending = ATOMIC_FLAG_INIT;

[[noreturn]] void endWithExitCode3() {
    // current_exception() is the exception that nothing caught, if terminate
    // was reached that way.
    if (std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::exception& exception) {
            endAbnormally({"Unhandled exception: ", exception.what(), "\n"});
        } catch (...) {
            endAbnormally({"Unhandled exception of unknown type\n"});
        }
    }
    endAbnormally({"Program terminated\n"});
}

// Installed before main, whenever the layer's GUI is linked in.
[[maybe_unused]] const bool installedAtStart = (installUncaughtExceptionHandler(), true);

} // namespace

void installUncaughtExceptionHandler() {
    std::set_terminate(endWithExitCode3);
}

void endAbnormally(std::initializer_list<std::string_view> pieces) {
    if (g_ending.test_and_set()) {
        // Another thread is writing its text and ending the process.
        for (;;)
            pause();
    }
    for (std::string_view piece : pieces)
        std::fwrite(piece.data(), 1, piece.size(), stderr);
    std::fflush(stderr);
    std::_Exit(3);
}
