// The program's own version text.
#pragma once
#include <string>

namespace kavrin {

// The four-part file version of the running executable ("1.0.0.1"); empty when unreadable.
std::wstring GetProgramVersion();

} // namespace kavrin
