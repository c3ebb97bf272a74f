/*
 * Opens a file for hashing and puts its Win32 handle behind IHashSource, so the shared hashing
 * code in HashStream can read it. OpenToHash gives an OpenedFile that HashOpened can go on hashing
 * in steps from a HashProgress, while ComputeFileCrc opens and hashes in one go. Every read first
 * passes the gate that SetReadGate installs for the whole process.
 */
#include "engine/FileCrc.h"

#include <atomic>
#include <cstdio>

#include "engine/FilePathToOpen.h"

namespace kavrin {

namespace {

// Atomic, so a gate stored by one thread and loaded by the hashing threads does not race.
std::atomic<ReadGate> g_readGate{nullptr};

class CWin32FileSource : public IHashSource {
public:
    // readsBefore starts the count at the reads already made, so a gate numbers a file's reads
    // alike whether it is hashed at once or continued from a helper's progress.
    CWin32FileSource(HANDLE file, const std::wstring& path, std::uint64_t readsBefore)
        : m_hFile(file), m_path(path), m_nReads(readsBefore)
    {
    }
    bool QuerySize(std::uint64_t& size) override
    {
        LARGE_INTEGER li{};
        if (!::GetFileSizeEx(m_hFile, &li))
            return false;
        size = static_cast<std::uint64_t>(li.QuadPart);
        return true;
    }
    bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& bytesRead) override
    {
        // Read passes no offset, so each read continues at the handle's file pointer and a file
        // hashed in steps resumes where its last read stopped.
        const ReadGate gate = g_readGate.load(std::memory_order_relaxed);
        if (gate && !gate(m_path, m_nReads++))
            return false;
        DWORD got = 0;
        const BOOL ok = ::ReadFile(m_hFile, buffer, capacity, &got, nullptr);
        bytesRead = got;
        return ok != FALSE;
    }

private:
    HANDLE m_hFile;
    // A reference: the source must not outlive the string, here always the OpenedFile's path,
    // which outlives the local source.
    const std::wstring& m_path;
    std::uint64_t m_nReads;
};

} // namespace

OpenedFile OpenToHash(const std::wstring& path, DWORD shareMode)
{
    OpenedFile opened;
    // The converted path is also what the gate is shown.
    opened.path = FilePathToOpen(path);
    opened.file.Reset(
        ::CreateFileW(opened.path.c_str(), FILE_READ_DATA, shareMode, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!opened.file) {
        std::fputs("Createfile failed\n", stdout);
        std::fflush(stdout);
        opened.status = HashStatus::NotOpened;
        return opened;
    }
    // A pipe or a device could answer a read never, or for ever.
    if (::GetFileType(opened.file.Get()) != FILE_TYPE_DISK) {
        opened.file.Reset();
        opened.status = HashStatus::NotAFile;
        return opened;
    }
    opened.status = HashStatus::Ok;
    return opened;
}

HashStatus HashOpened(const OpenedFile& opened, IHashObserver& observer, std::uint8_t* buffer,
                      HashProgress& progress, std::uint64_t maxReads)
{
    CWin32FileSource source(opened.file.Get(), opened.path, progress.readsBefore);
    return HashSome(source, observer, buffer, progress, maxReads);
}

HashOutcome ComputeFileCrc(const std::wstring& path, DWORD shareMode, IHashObserver& observer,
                           std::uint8_t* buffer)
{
    const OpenedFile opened = OpenToHash(path, shareMode);
    if (opened.status != HashStatus::Ok)
        return {opened.status, 0};
    CWin32FileSource source(opened.file.Get(), opened.path, 0);
    return HashStream(source, observer, buffer);
}

void SetReadGate(ReadGate gate)
{
    g_readGate.store(gate);
}

} // namespace kavrin
