// Two pieces' CRC-32 joined equal the whole's.
#include "engine/CrcCombine.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Crc32.h"

namespace kavrin {
namespace {

TEST(CrcCombine, JoinedPiecesGiveTheCrcOfTheWhole)
{
    std::string data;
    // A repeatable non-trivial byte pattern of 200000 bytes.
    for (int i = 0; i < 200000; ++i)
        data.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
    // The splits include 0 and 200000, leaving one piece empty, and points on either side of
    // 65536.
    for (std::size_t split : {0u, 1u, 5u, 4096u, 65536u, 65537u, 123457u, 200000u}) {
        const std::uint32_t a = Crc32(data.data(), split);
        const std::uint32_t b = Crc32(data.data() + split, data.size() - split);
        // CrcCombine takes the second piece's length.
        EXPECT_EQ(CrcCombine(a, b, data.size() - split), Crc32(data.data(), data.size())) << split;
    }
    // "123456789" from "1234" and "56789".
    EXPECT_EQ(CrcCombine(Crc32("1234", 4), Crc32("56789", 5), 5), 0xCBF43926u);
}

} // namespace
} // namespace kavrin
