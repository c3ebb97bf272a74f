#include "win/WorkerThread.h"

namespace win {

CWorkerThread::~CWorkerThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

bool CWorkerThread::CreateThread()
{
    m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    return m_hThread != nullptr;
}

HANDLE CWorkerThread::DuplicateThreadHandle() const
{
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, m_hThread, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

void CWorkerThread::Resume()
{
    ::ResumeThread(m_hThread);
}

DWORD WINAPI CWorkerThread::ThreadProc(void* param)
{
    auto* thread = static_cast<CWorkerThread*>(param);
    // Nothing may unwind out of a thread's start routine. The end routine runs even when the work
    // threw, since it is what tells the thread's owner that the work is over.
    bool threw = false;
    try {
        thread->InitInstance();
    } catch (...) {
        threw = true;
    }
    int code = -1;
    try {
        code = thread->ExitInstance();
    } catch (...) {
        threw = true;
    }
    delete thread;
    return static_cast<DWORD>(threw ? -1 : code);
}

} // namespace win
