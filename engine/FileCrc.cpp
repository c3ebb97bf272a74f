#include "engine/FileCrc.h"

#include <cstdio>

#include "win/FilePath.h"
#include "win/Handle.h"

namespace kavrin {

namespace {

class CWin32FileSource : public IHashSource {
public:
    explicit CWin32FileSource(HANDLE file) : m_hFile(file) {}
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
        DWORD got = 0;
        const BOOL ok = ::ReadFile(m_hFile, buffer, capacity, &got, nullptr);
        bytesRead = got;
        return ok != FALSE;
    }

private:
    HANDLE m_hFile;
};

} // namespace

HashOutcome ComputeFileCrc(const std::wstring& path, DWORD shareMode, IHashObserver& observer,
                           std::uint8_t* buffer)
{
    win::CFileHandle file(::CreateFileW(win::FileSystemPath(path).c_str(), FILE_READ_DATA, shareMode, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    if (!file) {
        std::fputs("Createfile failed\n", stdout);
        std::fflush(stdout);
        return {HashStatus::Failed, 0};
    }
    CWin32FileSource source(file.Get());
    return HashStream(source, observer, buffer);
}

} // namespace kavrin
