// Both drop targets let the shell's drop messages through the filter that keeps a less
// privileged process's messages from an elevated window. Wine filters nothing, so the calls are
// watched instead.
#include "shell/DropMessageFilter.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "app/KavrinDlg.h"
#include "create/KavrinCreate.h"
#include "res/resource.h"

namespace {

struct FilterCall {
    HWND hwnd;
    UINT message;
    DWORD action;
    bool operator==(const FilterCall&) const = default;
};

std::vector<FilterCall> g_filterCalls;

BOOL WINAPI RecordFilterCall(HWND hwnd, UINT message, DWORD action, PCHANGEFILTERSTRUCT)
{
    g_filterCalls.push_back({hwnd, message, action});
    return TRUE;
}

// Records the filter calls for its lifetime (the system's function stays behind it).
struct CFilterRecorder {
    CFilterRecorder()
    {
        g_filterCalls.clear();
        m_pfnPrevious = kavrin::SetMessageFilterFunction(RecordFilterCall);
    }
    ~CFilterRecorder() { kavrin::SetMessageFilterFunction(m_pfnPrevious); }
    kavrin::PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX m_pfnPrevious;
};

std::vector<FilterCall> DropMessagesAllowedFor(HWND hwnd)
{
    return {{hwnd, WM_DROPFILES, MSGFLT_ALLOW}, {hwnd, WM_COPYDATA, MSGFLT_ALLOW}, {hwnd, 0x0049, MSGFLT_ALLOW}};
}

TEST(DropMessageFilter, TheResultsListLetsDropsThrough)
{
    CFilterRecorder recorder;
    CKavrinDlg dialog;
    HWND list = nullptr;
    test::RunDialog(dialog, [&](HWND hwnd) {
        list = ::GetDlgItem(hwnd, IDC_RESULTS);
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_filterCalls, DropMessagesAllowedFor(list));
}

TEST(DropMessageFilter, TheCreateDialogsListLetsDropsThrough)
{
    CFilterRecorder recorder;
    CKavrinCreate dialog;
    HWND list = nullptr;
    test::RunDialog(dialog, [&](HWND hwnd) {
        list = ::GetDlgItem(hwnd, IDC_FILES);
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_filterCalls, DropMessagesAllowedFor(list));
}

TEST(DropMessageFilter, IsTheSystemsWhereItHasOneAndNothingWhereItHasNone)
{
    // Looked up at run time (Wine has it, as Windows 7 on does).
    const auto system = kavrin::SetMessageFilterFunction(nullptr);
    EXPECT_NE(system, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(system),
              reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx")));
    // Without it (before Windows 7) nothing is allowed and the window works all the same.
    CKavrinCreate dialog;
    bool allowed = true;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        allowed = kavrin::AllowDropMessages(::GetDlgItem(hwnd, IDC_FILES));
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    kavrin::SetMessageFilterFunction(system);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
