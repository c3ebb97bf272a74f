/*
 * Keeps a process-wide count of exceptions that a boundary caught and dropped, updated with
 * interlocked calls. Each one also writes a debug-output line naming the place and, for a
 * std::exception, its message.
 */
#include "win/SwallowedException.h"

#include <windows.h>

#include <exception>
#include <string>

namespace win {

namespace {

volatile LONG g_nSwallowed = 0;

} // namespace

void RecordSwallowedException(const wchar_t* where) noexcept
{
    ::InterlockedIncrement(&g_nSwallowed);
    try {
        std::wstring line = L"Kavrin: an exception was caught and dropped in ";
        line += where ? where : L"?";
        try {
            // Must only be called from inside a catch handler; with no current exception, throw;
            // calls std::terminate.
            throw;
        } catch (const std::exception& e) {
            const std::string what = e.what();
            line += L": ";
            // Each byte becomes one wide character, so non-ASCII text is not decoded.
            line.append(what.begin(), what.end());
        } catch (...) {
        }
        line += L"\n";
        ::OutputDebugStringW(line.c_str());
    } catch (...) {
        // Out of memory for the line: the count still tells.
    }
}

long SwallowedExceptionCount() noexcept
{
    // Exchanging 0 for 0 reads the count atomically without changing it.
    return ::InterlockedCompareExchange(&g_nSwallowed, 0, 0);
}

void ForgetSwallowedExceptions() noexcept
{
    ::InterlockedExchange(&g_nSwallowed, 0);
}

} // namespace win
