// A progress line on standard error while it is a terminal: bytes done of the total, speed, time
// left and the current file, redrawn in place; nothing at all when standard error is not a terminal.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "cli/Platform.h"

namespace kavrin::cli {

class CProgressLine {
public:
    CProgressLine(ITextSink& err, bool enabled, std::uint64_t totalBytes);
    ~CProgressLine() { Clear(); }
    bool IsEnabled() const { return m_bEnabled; }
    void Show(std::uint64_t bytesDone, const std::wstring& current);
    // Removes the line, so the next text starts on a clean line.
    void Clear();

private:
    ITextSink& m_err;
    bool m_bEnabled;
    std::uint64_t m_nTotal;
    std::chrono::steady_clock::time_point m_start;
    std::size_t m_nShown = 0;  // characters of the line on screen
};

// "1.5 GB", "300 kB": decimal units.
std::wstring ByteText(std::uint64_t bytes);

} // namespace kavrin::cli
