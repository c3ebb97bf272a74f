/*
 * Formats byte counts in decimal units and draws one progress line on the error sink. Each Show
 * starts with a carriage return and pads with spaces over any leftover part of a longer earlier
 * line. m_nShown remembers the drawn width, so Clear can blank exactly that many characters. A
 * disabled line does nothing at all.
 */
#include "cli/ProgressLine.h"

#include <cwchar>

namespace kavrin::cli {

// Divides by 1000 up to TB. 1,500,000,000 gives "1.5 GB", 999 gives "999 B", and 5e15 gives
// "5000.0 TB".
std::wstring ByteText(std::uint64_t bytes)
{
    const wchar_t* units[] = {L"B", L"kB", L"MB", L"GB", L"TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    wchar_t text[32];
    std::swprintf(text, 32, unit == 0 ? L"%.0f %ls" : L"%.1f %ls", value, units[unit]);
    return text;
}

CProgressLine::CProgressLine(ITextSink& err, bool enabled, std::uint64_t totalBytes)
    : m_err(err), m_bEnabled(enabled), m_nTotal(totalBytes), m_start(std::chrono::steady_clock::now())
{
}

void CProgressLine::Show(std::uint64_t bytesDone, const std::wstring& current)
{
    if (!m_bEnabled)
        return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // The average speed since construction, not the recent speed.
    const double rate = seconds > 0 ? static_cast<double>(bytesDone) / seconds : 0;
    std::wstring line = ByteText(bytesDone) + L" of " + ByteText(m_nTotal);
    wchar_t text[64];
    std::swprintf(text, 64, L", %.0f MB/s", rate / 1e6);
    line += text;
    if (rate > 0 && m_nTotal > bytesDone) {
        // Seconds left at the average speed. With a total of 1e9, 4e8 done and 1e8 per second,
        // that is 6 seconds, shown as "0:06 left".
        const auto left = static_cast<std::uint64_t>(static_cast<double>(m_nTotal - bytesDone) / rate);
        std::swprintf(text, 64, L", %llu:%02llu left", static_cast<unsigned long long>(left / 60),
                      static_cast<unsigned long long>(left % 60));
        line += text;
    }
    line += L", " + current;
    // Kept within a common terminal's width so it never wraps.
    if (line.size() > 79)
        line = line.substr(0, 76) + L"...";
    std::wstring draw = L"\r" + line;
    // If the last line was 60 characters and this one is 50, ten spaces cover the rest of the old
    // one.
    if (line.size() < m_nShown)
        draw += std::wstring(m_nShown - line.size(), L' ');
    m_nShown = line.size();
    m_err.Write(draw);
}

void CProgressLine::Clear()
{
    if (!m_bEnabled || m_nShown == 0)
        return;
    m_err.Write(L"\r" + std::wstring(m_nShown, L' ') + L"\r");
    m_nShown = 0;
}

} // namespace kavrin::cli
