// Hashing one file from disk for either run.
#pragma once
#include <windows.h>

#include <string>

#include "engine/HashStream.h"
#include "win/Handle.h"

namespace kavrin {

// Opens path (as FilePathToOpen gives it; FILE_READ_DATA, the given share mode, OPEN_EXISTING)
// and hashes it. An open failure writes "Createfile failed" to the standard output and reports
// NotOpened without any progress; what is not a file on a disk (a pipe, a console, a Unix device
// or FIFO reached through Wine's drive Z:) is closed unread and reported NotAFile.
HashOutcome ComputeFileCrc(const std::wstring& path, DWORD shareMode, IHashObserver& observer,
                           std::uint8_t* buffer);

// A file opened as ComputeFileCrc opens it, to be hashed in steps, perhaps on several threads in
// turn (one at a time). status is Ok with the handle, or NotOpened or NotAFile without one.
struct OpenedFile {
    HashStatus status = HashStatus::NotOpened;
    std::wstring path;  // as opened
    win::CFileHandle file;
};
OpenedFile OpenToHash(const std::wstring& path, DWORD shareMode);
// HashSome over an opened file (status Ok), reading on from progress.
HashStatus HashOpened(const OpenedFile& opened, IHashObserver& observer, std::uint8_t* buffer,
                      HashProgress& progress, std::uint64_t maxReads);

// A gate every read of ComputeFileCrc passes first, with the path opened and the number of reads
// before; a false answer fails the read. Lets tests hold a run inside a file of their choosing,
// or break a file in the middle. Null (the default): no gate.
using ReadGate = bool (*)(const std::wstring& path, std::uint64_t readsBefore);
void SetReadGate(ReadGate gate);

} // namespace kavrin
