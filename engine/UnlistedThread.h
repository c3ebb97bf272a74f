// The walk for unlisted files: the files below a list's folder that none of its entries names,
// found on a worker thread that its window can pause and abort as a verification run.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CheckHost.h"
#include "engine/FolderWalk.h"
#include "engine/HostLink.h"
#include "engine/RunControl.h"
#include "engine/UnlistedFiles.h"
#include "win/WorkerThread.h"

class CUnlistedThread : public win::CWorkerThread, private kavrin::CFolderWalk::IVisitor {
public:
    // A walk of folder and its subfolders (as a creation run walks them: a link back up the tree
    // is followed once) for the files that the full paths in listed do not name, leaving out the
    // list itself (sfvPath), other lists, results files and temporary files. Each one found goes
    // to host; the walk is paused and aborted through control.
    CUnlistedThread(std::shared_ptr<kavrin::CHostLink<ICheckHost>> host, std::shared_ptr<kavrin::CRunControl> control,
                    std::wstring folder, const std::wstring& sfvPath, const std::vector<std::wstring>& listed);

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    bool IsStopped() override;
    void OnFile(const std::wstring& path) override;
    void OnFailure(const std::wstring&) override {}

    std::shared_ptr<kavrin::CHostLink<ICheckHost>> m_pHost;
    std::shared_ptr<kavrin::CRunControl> m_pControl;
    std::wstring m_strFolder;
    std::wstring m_strSfvPath;
    kavrin::CUnlistedFiles m_unlisted;
};
