// The creation run: hashes every file below the Create dialog's rows and writes the SFV file.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppArgs.h"
#include "engine/CreateProgress.h"
#include "engine/FolderWalk.h"
#include "engine/HashAhead.h"
#include "engine/HostLink.h"
#include "engine/RunControl.h"
#include "win/WorkerThread.h"

// What a creation run and the dialog that started it share. The run keeps it when the dialog
// abandons it, so the run never touches anything of the dialog's.
struct CCreateOutcome {
    static constexpr int kAborted = -100;
    static constexpr int kNotFinished = -99;
    enum State { Running, Writing, Abandoned };

    // kNotFinished until the run has ended (and after a run that stopped short by an exception),
    // then 0 created, a positive number of files that could not be listed, kAborted aborted.
    // Final once ended is set.
    std::atomic<int> nRunResult{kNotFinished};
    // The run is over: set before it tells its progress dialog to close.
    std::atomic<bool> ended{false};
    std::atomic<int> state{Running};

    // The dialog gives the run up; false once the run has begun to put the list in place (it
    // then ends soon and closes the progress dialog itself).
    bool Abandon()
    {
        int expected = Running;
        return state.compare_exchange_strong(expected, Abandoned) || expected == Abandoned;
    }
};

class CCreateThread : public win::CWorkerThread, private kavrin::CFolderWalk::IVisitor {
public:
    // A run over rowPaths (the full paths of the Create dialog's rows, top to bottom) that
    // writes the list to sfvPath (full) with a header of the given date. It reports to the
    // progress dialog through progress, whose SetAbortFlag gets the run's controls here.
    CCreateThread(std::shared_ptr<kavrin::CHostLink<ICreateProgress>> progress,
                  std::shared_ptr<kavrin::CRunControl> control, std::shared_ptr<CCreateOutcome> outcome,
                  std::vector<std::wstring> rowPaths, std::wstring sfvPath, SYSTEMTIME today);
    // Tells the progress dialog to close. Public for a thread that could not be created; a
    // running thread deletes its object itself.
    ~CCreateThread() override;

protected:
    // The whole run; the progress dialog is told to close when the object goes.
    bool InitInstance() override;

private:
    bool IsStopped() override;
    void OnFile(const std::wstring& path) override { AddFile(path); }
    void OnFailure(const std::wstring& path) override;

    // A file the walk reached, in the list's order.
    struct WalkedFile {
        std::wstring form;  // as the list names it
        bool encodable;     // the name has a UTF-8 form, so the file is read
    };
    void AddPath(const std::wstring& path);
    void AddFile(const std::wstring& path);
    void HashFiles();
    void ListFile(kavrin::CHashAhead& ahead, std::size_t n, const std::wstring& form);
    void Fail();
    void FileFinished();
    bool WriteSfvFile();

    std::wstring m_strContent;
    std::wstring m_strSfvFolder;
    std::wstring m_strSfvPath;
    std::shared_ptr<kavrin::CHostLink<ICreateProgress>> m_pProgress;
    std::shared_ptr<kavrin::CRunControl> m_pControl;
    std::shared_ptr<CCreateOutcome> m_pOutcome;
    std::vector<std::wstring> m_rowPaths;
    SYSTEMTIME m_today;
    CAppArgs* m_pArgs;
    kavrin::CFolderWalk* m_pWalk = nullptr;
    std::vector<WalkedFile> m_walked;
    std::vector<std::wstring> m_toHash;  // the paths of the encodable ones
    int m_nFailed = 0;  // files that could not be listed
    std::vector<std::uint8_t> m_buffer;
};
