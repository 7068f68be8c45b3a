#include "IString.hpp"

#include <gtest/gtest.h>

#include <cstdint>

TEST(IString, NumbersArePlainDecimal) {
    struct Case {
        std::uint64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {1023, "1023"},
        {4294967295u, "4294967295"},
        {4294967296u, "4294967296"},
        {UINT64_MAX, "18446744073709551615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IString(c.value), c.text) << c.value;
}

TEST(IString, ConcatenationKeepsBytesAsTheyStand) {
    IString path("dir/");
    EXPECT_EQ(path + "/*.*", "dir//*.*");
    EXPECT_EQ("Found " + IString(1u) + " files", "Found 1 files");
    EXPECT_EQ(IString() + IString(""), "");
    EXPECT_STREQ(static_cast<const char*>(IString("a b")), "a b");
}
