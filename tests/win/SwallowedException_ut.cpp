// Exceptions caught at a window procedure's or a thread's edge leave a trace: a debug-output line
// and the process's count, which every test run checks stays 0 (tests/NoSwallowedExceptions.cpp).
#include "win/SwallowedException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "res/resource.h"
#include "win/Dialog.h"

namespace {

// The text of every OutputDebugString of this process while it lives: the call raises a
// first-chance exception that carries the text, which a vectored handler sees.
class CDebugOutputWatcher {
public:
    CDebugOutputWatcher()
    {
        s_lines.clear();
        m_hHandler = ::AddVectoredExceptionHandler(1, Handler);
    }
    ~CDebugOutputWatcher() { ::RemoveVectoredExceptionHandler(m_hHandler); }
    static std::wstring All()
    {
        std::wstring all;
        for (const auto& line : s_lines)
            all += line;
        return all;
    }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info)
    {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        constexpr DWORD kPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTIONWIDE_C
        if ((record->ExceptionCode == DBG_PRINTEXCEPTION_C || record->ExceptionCode == kPrintWide)
            && record->NumberParameters >= 2) {
            const auto length = static_cast<std::size_t>(record->ExceptionInformation[0]);
            if (record->ExceptionCode == kPrintWide) {
                const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
                s_lines.emplace_back(text, length ? length - 1 : 0);
            } else {
                const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
                const std::string narrow(text, length ? length - 1 : 0);
                s_lines.emplace_back(narrow.begin(), narrow.end());
            }
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline std::vector<std::wstring> s_lines;
    PVOID m_hHandler = nullptr;
};

// A dialog whose OK command throws.
class CThrowingDialog : public win::CDialog {
public:
    CThrowingDialog() : win::CDialog(IDD_PROGRESS_DIALOG) {}

protected:
    bool OnCommand(int id, int code, HWND control) override
    {
        if (id == IDOK)
            throw std::runtime_error("a handler failed");
        return win::CDialog::OnCommand(id, code, control);
    }
};

TEST(SwallowedException, ADialogHandlersExceptionIsCountedAndTracedAndTheDialogGoesOn)
{
    CDebugOutputWatcher output;
    const long before = win::SwallowedExceptionCount();
    CThrowingDialog dialog;
    bool stillThere = false;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        stillThere = ::IsWindow(hwnd) != FALSE;
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    const long counted = win::SwallowedExceptionCount() - before;
    // Provoked on purpose: the check that none were swallowed looks at the rest.
    win::ForgetSwallowedExceptions();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(counted, 1);
    const std::wstring lines = CDebugOutputWatcher::All();
    EXPECT_NE(lines.find(L"a dialog's procedure"), std::wstring::npos) << std::string(lines.begin(), lines.end());
    EXPECT_NE(lines.find(L"a handler failed"), std::wstring::npos);
}

} // namespace
