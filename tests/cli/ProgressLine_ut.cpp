// The progress line: what it shows on a terminal, and that it shows nothing elsewhere.
#include "cli/ProgressLine.h"

#include <gtest/gtest.h>

namespace kavrin::cli {
namespace {

// Records everything written to it and reports itself as a terminal only if the constructor said
// so.
class CSink : public ITextSink {
public:
    explicit CSink(bool terminal) : m_bTerminal(terminal) {}
    void Write(std::wstring_view text) override { m_text += text; }
    bool IsTerminal() const override { return m_bTerminal; }
    std::wstring m_text;
    bool m_bTerminal;
};

TEST(ProgressLine, BytesOfTheTotalSpeedAndFileRedrawnInPlaceThenCleared)
{
    CSink terminal(true);
    {
        // A total of 2,000,000,000 bytes shows as 2.0 GB and 500,000,000 done shows as 500.0 MB,
        // so units go in powers of 1000.
        CProgressLine line(terminal, true, 2'000'000'000);
        line.Show(500'000'000, L"big.bin");
        EXPECT_EQ(terminal.m_text.rfind(L"\r500.0 MB of 2.0 GB, ", 0), 0u);
        EXPECT_NE(terminal.m_text.find(L" MB/s"), std::wstring::npos);
        EXPECT_EQ(terminal.m_text.substr(terminal.m_text.size() - 9), L", big.bin");
        // Length of the first line without its leading carriage return.
        const std::size_t shown = terminal.m_text.size() - 1;
        terminal.m_text.clear();
        line.Show(600'000'000, L"a-much-longer-name-than-before-so-the-line-must-be-cut-to-fit-one-terminal-row.bin");
        EXPECT_LE(terminal.m_text.size(), 80u);
        EXPECT_EQ(terminal.m_text.substr(terminal.m_text.size() - 3), L"...");
        terminal.m_text.clear();
        line.Show(700'000'000, L"x");
        // The third line is shorter, so it must be padded to at least the first line's length to
        // blank what was left behind.
        EXPECT_GE(terminal.m_text.size(), shown) << "a shorter line blanks what the longer one left";
        terminal.m_text.clear();
    }
    // Leaving the scope destroys the line, which must overwrite itself with spaces between two
    // carriage returns.
    EXPECT_EQ(terminal.m_text.front(), L'\r');
    EXPECT_EQ(terminal.m_text.back(), L'\r');
    EXPECT_EQ(terminal.m_text.find_first_not_of(L"\r "), std::wstring::npos) << "cleared when the run ends";

    CSink file(false);
    {
        CProgressLine off(file, false, 100);
        off.Show(50, L"a");
    }
    // Not a terminal, so nothing at all is written.
    EXPECT_TRUE(file.m_text.empty());
    EXPECT_EQ(ByteText(999), L"999 B");
    EXPECT_EQ(ByteText(1'500'000), L"1.5 MB");
}

} // namespace
} // namespace kavrin::cli
