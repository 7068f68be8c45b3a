#include "IAccessError.hpp"
#include "IFrameWindow.hpp"
#include "IResourceId.hpp"
#include "ResourceIds.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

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

} // namespace
