// The results list's first order and its filling.
#include "app/DragListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(DragListCtrl, RowsComeInTheOrderTheControlItselfSortsThem)
{
    // The list-view class must be registered before CreateWindowExW can make either window.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The names put the order to the test: pairs that differ in case, relative paths, an empty
    // name, punctuation, numbers of different lengths, composed and combining accents, and
    // trailing spaces.
    const std::vector<std::wstring> names = {
        L"b.txt",  L"B.txt",    L"a.txt",     L"A.TXT",   L"..\\other\\x", L".\\sub\\y", L"",
        L"_under", L"-dash",    L"10.bin",    L"9.bin",   L"Zeta",         L"alpha",    L"\u00e9t\u00e9",
        L"eta",    L"e\u0301",  L"my file",   L"my_file", L"~tilde",       L"x y  ",    L"[b]",
    };
    // This list sorts its rows itself and gives the order the other must match.
    const HWND sorted = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT | LVS_SORTASCENDING, 0, 0,
                                          300, 300, nullptr, nullptr, nullptr, nullptr);
    // It is made with the same sort style, which the control is expected to drop once it holds the
    // rows.
    const HWND ours = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT | LVS_SORTASCENDING, 0, 0,
                                        300, 300, nullptr, nullptr, nullptr, nullptr);
    win::CListView control(sorted);
    control.InsertColumn(0, L"File", 100);
    std::vector<CResultRow> given;
    for (const auto& name : names) {
        // Inserting at index 0 each time does not decide the order, because the sort style places
        // each row.
        control.InsertItem(0, name, 0);
        // Every row has the same checksum and status, so only the names decide the order.
        given.push_back({name, L"00000000", 1, std::nullopt, kavrin::RowStatus::NotVerified});
    }
    // CResultRows orders its rows with CDragListCtrl::NameBefore, the comparison under test.
    CResultRows rows(&CDragListCtrl::NameBefore);
    rows.Reset(given);
    CDragListCtrl list;
    list.Attach(ours);
    list.InsertColumn(0, L"File", 100);
    list.InsertColumn(1, L"File Size", 70);
    list.InsertColumn(2, L"Checksum", 63);
    list.InsertColumn(3, L"Status", 80);
    // ShowRows fills the four columns from the rows in the order they hold.
    list.ShowRows(rows);

    // The same number of rows, the empty name included.
    ASSERT_EQ(list.GetItemCount(), control.GetItemCount());
    for (int i = 0; i < control.GetItemCount(); ++i) {
        // Names equal but for case may stand either way round; everything else in one order.
        const std::wstring expected = control.GetItemText(i, 0);
        const std::wstring actual = list.GetItemText(i, 0);
        // _wcsicmp treats names that differ only in case as equal, so either order of such a pair
        // passes.
        EXPECT_EQ(_wcsicmp(expected.c_str(), actual.c_str()), 0) << i;
    }
    // Row 0 is checked for values that every row shares, so it does not matter which name comes
    // first.
    EXPECT_EQ(list.GetItemText(0, 1), L"1 kB");
    EXPECT_EQ(list.GetItemText(0, 2), L"00000000");
    EXPECT_EQ(list.GetItemText(0, 3), L"Not verified");
    // A row that is not yet verified shows the pending image.
    EXPECT_EQ(list.GetItemImage(0), ImagePending);
    // The window sorts the rows from here on: the control must not move them.
    EXPECT_EQ(::GetWindowLongW(ours, GWL_STYLE) & LVS_SORTASCENDING, 0);
    ::DestroyWindow(sorted);
    ::DestroyWindow(ours);
}

} // namespace
