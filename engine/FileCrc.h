// Hashing one file from disk for either run.
#pragma once
#include <windows.h>

#include <string>

#include "engine/HashStream.h"

namespace kavrin {

// Opens path (made full, at any length; FILE_READ_DATA, the given share mode, OPEN_EXISTING) and
// hashes it. An open failure writes "Createfile failed" to the standard output and reports Failed
// without any progress.
HashOutcome ComputeFileCrc(const std::wstring& path, DWORD shareMode, IHashObserver& observer,
                           std::uint8_t* buffer);

} // namespace kavrin
