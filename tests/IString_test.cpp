#include "IString.hpp"

#include <gtest/gtest.h>

#include <cstdint>

TEST(IString, NumbersArePlainDecimal) {
    constexpr unsigned __int128 twoTo64 = static_cast<unsigned __int128>(1) << 64;
    struct Case {
        unsigned __int128 value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {1023, "1023"},
        {4294967295u, "4294967295"},
        {4294967296u, "4294967296"},
        {UINT64_MAX, "18446744073709551615"},
        {twoTo64, "18446744073709551616"},
        {twoTo64 + 1, "18446744073709551617"},
        // Two files of the largest size a file may claim, and their folders.
        {2 * static_cast<unsigned __int128>(INT64_MAX) + 140, "18446744073709551754"},
        // Zeros inside the number are kept.
        {static_cast<unsigned __int128>(10000000000u) * 10000000000u, "100000000000000000000"},
        {~static_cast<unsigned __int128>(0), "340282366920938463463374607431768211455"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IString(c.value), c.text) << c.text;
        // The narrower constructors give the same text wherever they fit.
        if (c.value <= UINT64_MAX) {
            EXPECT_EQ(IString(static_cast<std::uint64_t>(c.value)), c.text) << c.text;
        }
    }
}

TEST(IString, ConcatenationKeepsBytesAsTheyStand) {
    IString path("dir/");
    EXPECT_EQ(path + "/*.*", "dir//*.*");
    EXPECT_EQ("Found " + IString(1u) + " files", "Found 1 files");
    EXPECT_EQ(IString() + IString(""), "");
    EXPECT_STREQ(static_cast<const char*>(IString("a b")), "a b");
}
