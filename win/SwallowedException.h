// C++ exceptions caught where none may pass on (a window procedure, a hook, a thread's start
// routine): each is recorded, since nothing else would show it.
#pragma once

namespace win {

// Called inside a catch block: writes a debug-output line (OutputDebugStringW) naming where and,
// for a standard exception, its message, and counts it.
void RecordSwallowedException(const wchar_t* where) noexcept;

// How many have been recorded in this process; the tests check it stays 0.
long SwallowedExceptionCount() noexcept;

// Sets the count back to 0, for a test that provokes one on purpose.
void ForgetSwallowedExceptions() noexcept;

} // namespace win
