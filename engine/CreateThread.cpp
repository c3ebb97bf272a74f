#include "engine/CreateThread.h"

#include "engine/RelativePath.h"
#include "engine/SfvWriter.h"
#include "win/FileContent.h"

namespace {

constexpr int kAborted = CCreateOutcome::kAborted;

// The current file's percentage, passed on to the progress dialog while the link holds.
class CPercentToProgress : public kavrin::IFilePercentSink {
public:
    explicit CPercentToProgress(kavrin::CHostLink<ICreateProgress>& progress) : m_progress(progress) {}
    void SetFilePercent(int percent) override
    {
        m_progress.Call([percent](ICreateProgress& progress) { progress.SetFilePercent(percent); });
    }

private:
    kavrin::CHostLink<ICreateProgress>& m_progress;
};

// The long form of an existing path; path itself otherwise.
std::wstring LongPath(const std::wstring& path)
{
    std::wstring name, folder;
    CAppArgs::SplitLongPath(path, name, folder);
    return folder.empty() ? name : kavrin::JoinPath(folder, name);
}

// path cut at its last backslash, as SplitLongPath cuts a long form.
void SplitPath(const std::wstring& path, std::wstring& name, std::wstring& folder)
{
    const auto slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        name = path;
        folder.clear();
        return;
    }
    name = path.substr(slash + 1);
    folder = path.substr(0, slash);
    if (!folder.empty() && folder.back() == L':')
        folder += L'\\';
}

} // namespace

CCreateThread::CCreateThread(std::shared_ptr<kavrin::CHostLink<ICreateProgress>> progress,
                             std::shared_ptr<kavrin::CRunControl> control, std::shared_ptr<CCreateOutcome> outcome,
                             std::vector<std::wstring> rowPaths, std::wstring sfvPath, SYSTEMTIME today)
    : m_strSfvPath(std::move(sfvPath)),
      m_pProgress(std::move(progress)),
      m_pControl(std::move(control)),
      m_pOutcome(std::move(outcome)),
      m_rowPaths(std::move(rowPaths)),
      m_today(today),
      m_pArgs(CAppArgs::Instance())
{
    kavrin::CRunControl* runControl = m_pControl.get();
    m_pProgress->Call([runControl](ICreateProgress& dialog) { dialog.SetAbortFlag(runControl); });
}

CCreateThread::~CCreateThread()
{
    m_pOutcome->ended = true;
    m_pProgress->Call([](ICreateProgress& dialog) { dialog.PostClose(); });
}

bool CCreateThread::InitInstance()
{
    if (IsStopped())
        return true;
    m_strContent = kavrin::SfvHeaderLine(m_today.wYear, m_today.wMonth, m_today.wDay);

    const auto slash = m_strSfvPath.find_last_of(L'\\');
    std::wstring fileName = m_strSfvPath;
    if (slash != std::wstring::npos) {
        m_strSfvFolder = m_strSfvPath.substr(0, slash);
        fileName = m_strSfvPath.substr(slash + 1);
    }
    if (!m_strSfvFolder.empty() && m_strSfvFolder.back() == L':')
        m_strSfvFolder += L'\\';
    // Files come with long-form folders; a typed short form must compare equal to them.
    m_strSfvFolder = LongPath(m_strSfvFolder);
    if (!::SetCurrentDirectoryW(m_strSfvFolder.c_str()))
        ::MessageBoxW(nullptr, L"Could not set current directory. Check may fail.", L"Kavrin", MB_OK);

    // The file being written is never listed in itself.
    kavrin::CFolderWalk walk(LongPath(kavrin::JoinPath(m_strSfvFolder, fileName)));
    m_pWalk = &walk;
    m_buffer.resize(kavrin::kChunkSize);

    // Each row in its long form once: every path the walk reaches below it is then long already
    // (a listing gives long names), so no file needs its own look-up of its long form.
    for (std::wstring& row : m_rowPaths)
        row = LongPath(row);

    int total = 0;
    const auto stopped = [this] { return IsStopped(); };
    for (std::size_t row = 0; row < m_rowPaths.size() && !IsStopped(); ++row)
        total += walk.Count(m_rowPaths[row], stopped);
    if (!IsStopped())
        m_pProgress->Call([total](ICreateProgress& dialog) { dialog.SetFileCount(total); });

    // First the whole walk, then the files in its order: the reading can then run ahead.
    for (std::size_t row = 0; row < m_rowPaths.size() && !IsStopped(); ++row)
        AddPath(m_rowPaths[row]);
    m_pWalk = nullptr;
    if (!IsStopped())
        HashFiles();

    if (!IsStopped()) {
        // Success is told only once the list is in place.
        if (WriteSfvFile())
            m_pOutcome->nRunResult = m_nFailed;
        else if (!IsStopped())
            m_pOutcome->nRunResult = m_nFailed + 1;
    }
    return true;
}

bool CCreateThread::IsStopped()
{
    if (m_pControl->IsAbortRequested() || m_pOutcome->state == CCreateOutcome::Abandoned)
        m_pOutcome->nRunResult = kAborted;
    return m_pOutcome->nRunResult == kAborted;
}

void CCreateThread::Fail()
{
    ++m_nFailed;
}

void CCreateThread::FileFinished()
{
    m_pProgress->Call([](ICreateProgress& dialog) { dialog.FileFinished(); });
}

void CCreateThread::OnFailure(const std::wstring&)
{
    Fail();
}

void CCreateThread::AddPath(const std::wstring& path)
{
    m_pWalk->Walk(path, *this);
}

void CCreateThread::AddFile(const std::wstring& path)
{
    std::wstring name, folder;
    SplitPath(path, name, folder);
    WalkedFile file{kavrin::SfvPathForm(m_strSfvFolder, folder, name), false};
    // A name with a surrogate outside a pair (NTFS allows it) has no UTF-8 form: left out rather
    // than written as a substitute character.
    file.encodable = kavrin::IsSfvEncodable(file.form);
    if (file.encodable)
        m_toHash.push_back(path);
    m_walked.push_back(std::move(file));
}

void CCreateThread::HashFiles()
{
    kavrin::CHashAhead ahead(std::move(m_toHash), FILE_SHARE_READ | FILE_SHARE_WRITE, *m_pControl);
    std::size_t next = 0;
    for (const WalkedFile& file : m_walked) {
        if (IsStopped())
            return;
        if (!file.encodable) {
            Fail();
            FileFinished();
            continue;
        }
        ListFile(ahead, next++, file.form);
    }
}

void CCreateThread::ListFile(kavrin::CHashAhead& ahead, std::size_t n, const std::wstring& form)
{
    CPercentToProgress sink(*m_pProgress);
    kavrin::CRunHashObserver observer(*m_pControl, sink);
    const kavrin::HashOutcome outcome = ahead.Hash(n, observer, m_buffer.data());
    if (outcome.status == kavrin::HashStatus::Aborted) {
        m_pOutcome->nRunResult = kAborted;
        return;
    }
    std::uint32_t crc = outcome.crc;
    if (outcome.status != kavrin::HashStatus::Ok) {
        crc = 0xFFFFFFFFu;
        Fail();
    }
    m_strContent += kavrin::SfvEntryLine(form, crc);
    FileFinished();
}

bool CCreateThread::WriteSfvFile()
{
    std::string bytes;
    if (!kavrin::EncodeSfvText(m_strContent, bytes))
        return false;
    // An abandoned run never puts its list in place; once this begins, the dialog waits for it.
    return win::ReplaceFileContent(m_strSfvPath, bytes, [this] {
        int running = CCreateOutcome::Running;
        return !IsStopped() && m_pOutcome->state.compare_exchange_strong(running, CCreateOutcome::Writing);
    });
}
