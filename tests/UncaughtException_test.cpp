#include "IAccessError.hpp"
#include "IFrameWindow.hpp"
#include "IResourceId.hpp"
#include "ResourceIds.hpp"

#include "ChildProcess.hpp"
#include "UncaughtExceptionHandler.hpp"

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr const char* kTwoFailures = "DISKUSAGE_TWO_FAILURES";

// The child's side: a copy of this program started with kTwoFailures set has
// two threads fail at the same moment, before any test could begin.
int failTwiceAtOnce() {
    if (!std::getenv(kTwoFailures))
        return 0;
    installUncaughtExceptionHandler();
    std::barrier start(2);
    auto fail = [&start](const char* text) {
        start.arrive_and_wait();
        throw std::runtime_error(text);
    };
    std::thread first(fail, "first failure");
    std::thread second(fail, "second failure");
    first.join();
    second.join();
    return 0;
}

const int g_child = failTwiceAtOnce();

TEST(UncaughtException, EndsTheProcessWithItsTextAndExitCode3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Thrown on a thread of its own, as a worker's failure would be.
    EXPECT_EXIT(
        {
            IFrameWindow frame(IResourceId(WND_MAIN), IFrameWindow::titleBar);
            std::thread([] { throw IAccessError("Text 999 is missing"); }).join();
        },
        ::testing::ExitedWithCode(3), "Text 999 is missing");
}

TEST(UncaughtException, OneLeavingTheMainThreadEndsTheSameWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            IFrameWindow frame(IResourceId(WND_MAIN), IFrameWindow::titleBar);
            std::function<void()> fail = [] { throw IAccessError("No window"); };
            // noexcept stands for main's caller, which catches nothing.
            [&]() noexcept { fail(); }();
        },
        ::testing::ExitedWithCode(3), "No window");
}

// The process's end is held back long enough for a second failing thread to
// write its text too, if it were let.
TEST(UncaughtException, TwoThreadsFailingAtOnceWriteOneText) {
    (void)g_child;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    testsupport::ChildProcess child(
        {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=exit_group:delay_enter=1000000",
         self},
        {std::string(kTwoFailures) + "=1", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(child.waitForExit(60s), 3);
    const std::string text = child.standardError();
    const std::size_t first = text.find("Unhandled exception: ");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Unhandled exception: ", first + 1), std::string::npos) << text;
}

} // namespace
