/*
 * Runs the walk for unlisted files on a worker thread. The constructor loads every listed path
 * into a CUnlistedFiles, InitInstance walks the folder with this object as its visitor, OnFile
 * reports each unlisted file with its size to the host, and ExitInstance tells the host that the
 * run ended.
 */
#include "engine/UnlistedThread.h"

#include "win/FilePath.h"

CUnlistedThread::CUnlistedThread(std::shared_ptr<kavrin::CHostLink<ICheckHost>> host,
                                 std::shared_ptr<kavrin::CRunControl> control, std::wstring folder,
                                 const std::wstring& sfvPath, const std::vector<std::wstring>& listed)
    : m_pHost(std::move(host)),
      m_pControl(std::move(control)),
      m_strFolder(std::move(folder)),
      m_strSfvPath(sfvPath),
      m_unlisted(sfvPath)
{
    for (const std::wstring& path : listed)
        m_unlisted.AddListed(path);
}

bool CUnlistedThread::InitInstance()
{
    kavrin::CFolderWalk walk(m_strSfvPath);
    walk.Walk(m_strFolder, *this);
    return true;
}

int CUnlistedThread::ExitInstance()
{
    m_pHost->Call([](ICheckHost& host) { host.RunEnded(); });
    return 0;
}

bool CUnlistedThread::IsStopped()
{
    // Blocks for as long as the run is paused, and only then reports whether an abort was
    // requested.
    m_pControl->WaitWhilePaused();
    return m_pControl->IsAbortRequested();
}

void CUnlistedThread::OnFile(const std::wstring& path)
{
    if (!m_unlisted.IsUnlisted(path))
        return;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A file whose attributes can no longer be read, for instance one deleted since it was found,
    // is skipped rather than reported.
    if (!::GetFileAttributesExW(win::FileSystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return;
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    m_pHost->Call([&](ICheckHost& host) { host.FileUnlisted(path, size); });
}
