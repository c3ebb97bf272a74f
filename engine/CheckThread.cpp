#include "engine/CheckThread.h"

#include "engine/Crc32.h"
#include "engine/FileCrc.h"
#include "engine/PathText.h"
#include "engine/TextCase.h"
#include "engine/UntrustedName.h"
#include "win/FilePath.h"

std::atomic<CCheckThread*> g_pCheckThread{nullptr};

namespace {

// The current file's percentage, passed on to the window while the link holds.
class CPercentToHost : public kavrin::IFilePercentSink {
public:
    explicit CPercentToHost(kavrin::CHostLink<ICheckHost>& host) : m_host(host) {}
    void SetFilePercent(int percent) override
    {
        m_host.Call([percent](ICheckHost& host) { host.SetFilePercent(percent); });
    }

private:
    kavrin::CHostLink<ICheckHost>& m_host;
};

} // namespace

CCheckThread::CCheckThread(std::shared_ptr<kavrin::CHostLink<ICheckHost>> host,
                           std::shared_ptr<kavrin::CRunControl> control, std::vector<CCheckRow> rows,
                           std::wstring sfvFolder)
    : m_pHost(std::move(host)),
      m_pControl(std::move(control)),
      m_rows(std::move(rows)),
      m_strFolder(std::move(sfvFolder)),
      m_buffer(kavrin::kChunkSize)
{
}

bool CCheckThread::InitInstance()
{
    CPercentToHost sink(*m_pHost);
    for (std::size_t n = 0; n < m_rows.size(); ++n) {
        if (m_pControl->IsAbortRequested())
            break;
        const CCheckRow& row = m_rows[n];
        // A name that could reach another computer or a device stays as loading showed it.
        if (kavrin::IsUntrustedName(row.name, m_strFolder))
            continue;
        kavrin::CRunHashObserver observer(*m_pControl, sink);
        const std::wstring path = kavrin::ResolveListedName(m_strFolder, row.name);
        const kavrin::HashOutcome outcome = kavrin::ComputeFileCrc(path, FILE_SHARE_READ, observer, m_buffer.data());
        switch (outcome.status) {
        case kavrin::HashStatus::Ok:
            break;
        case kavrin::HashStatus::Aborted:
            continue;  // the row stays as it was
        case kavrin::HashStatus::NotOpened: {
            // Gone since loading, or there but locked or not to be read.
            const bool missing = ::GetFileAttributesW(win::FileSystemPath(path).c_str()) == INVALID_FILE_ATTRIBUTES;
            m_pHost->Call([&](ICheckHost& host) { host.RowNotRead(static_cast<int>(n), missing); });
            continue;
        }
        case kavrin::HashStatus::Failed:    // a read failed part-way
        case kavrin::HashStatus::NotAFile:  // a pipe or a device, left unread
            m_pHost->Call([&](ICheckHost& host) { host.RowNotRead(static_cast<int>(n), false); });
            continue;
        }
        const bool intact = kavrin::EqualsNoCase(kavrin::CrcText(outcome.crc), row.checksum);
        m_pHost->Call([&](ICheckHost& host) { host.RowVerified(static_cast<int>(n), intact, outcome.crc); });
    }
    return true;
}

int CCheckThread::ExitInstance()
{
    m_pHost->Call([](ICheckHost& host) { host.RunEnded(); });
    CCheckThread* self = this;
    g_pCheckThread.compare_exchange_strong(self, nullptr);
    return 0;
}
