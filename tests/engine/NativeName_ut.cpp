// File-name bytes to wide text and back, without loss.
#include "engine/NativeName.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(NativeName, BytesRoundTripAndOnlyInvalidUtf8IsMarked)
{
    struct Case {
        std::string bytes;
        std::wstring wide;
        bool valid;
    } const cases[] = {
        {"plain.txt", L"plain.txt", true},
        {"caf\xC3\xA9", L"caf\u00E9", true},
        {"\xF0\x9F\x98\x80.bin", L"\U0001F600.bin", true},
        {"latin1-\xE9.txt", std::wstring(L"latin1-") + wchar_t(0xDCE9) + L".txt", false},
        {"\xC3", std::wstring(1, wchar_t(0xDCC3)), false},               // a sequence cut short
        {"\xED\xA0\x80", {wchar_t(0xDCED), wchar_t(0xDCA0), wchar_t(0xDC80)}, false},  // an encoded surrogate
        {"", L"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideFromNativeName(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(NativeNameFromWide(c.wide), c.bytes) << c.bytes;
        EXPECT_EQ(IsValidUnicodeName(c.wide), c.valid) << c.bytes;
    }
}

} // namespace
} // namespace kavrin
