#include "engine/FileCrc.h"

#include <atomic>
#include <cstdio>

#include "engine/FilePathToOpen.h"
#include "win/Handle.h"

namespace kavrin {

namespace {

std::atomic<ReadGate> g_readGate{nullptr};

class CWin32FileSource : public IHashSource {
public:
    CWin32FileSource(HANDLE file, const std::wstring& path) : m_hFile(file), m_path(path) {}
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
    const std::wstring& m_path;
    std::uint64_t m_nReads = 0;
};

} // namespace

HashOutcome ComputeFileCrc(const std::wstring& path, DWORD shareMode, IHashObserver& observer,
                           std::uint8_t* buffer)
{
    const std::wstring opened = FilePathToOpen(path);
    win::CFileHandle file(
        ::CreateFileW(opened.c_str(), FILE_READ_DATA, shareMode, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        std::fputs("Createfile failed\n", stdout);
        std::fflush(stdout);
        return {HashStatus::NotOpened, 0};
    }
    // A pipe or a device could answer a read never, or for ever.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        return {HashStatus::NotAFile, 0};
    CWin32FileSource source(file.Get(), opened);
    return HashStream(source, observer, buffer);
}

void SetReadGate(ReadGate gate)
{
    g_readGate.store(gate);
}

} // namespace kavrin
