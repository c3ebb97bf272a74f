// The windows at the screen's DPI and after a move to a screen of another DPI.
#include "win/Dpi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/KavrinDlg.h"
#include "create/CreateSupport.h"
#include "create/KavrinCreate.h"
#include "create/KavrinProgress.h"
#include "res/resource.h"
#include "win/ListView.h"
#include "win/WideString.h"

namespace {

// Reads the window's class name into a 64-character buffer, which is room enough for "Static" and
// "Button", the only names CutTexts compares it with (case aside).
std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

// Outer width in pixels, frame and caption included, taken from the window rectangle; the tests
// compare it with the dialog widths 396 and 707 scaled to a DPI.
int WindowWidth(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc.right - rc.left;
}

// Every text of a label or button that the control cuts off, with the widths.
std::vector<std::string> CutTexts(HWND dialog)
{
    // One line per cut control, so each can be reported as a failure of its own; an empty result
    // means every label and button fits.
    std::vector<std::string> cut;
    // Only the dialog's direct children are visited, in z-order, from the first child through
    // GW_HWNDNEXT until it yields null.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = ClassOf(child);
        const DWORD style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
        // Static type values up to SS_RIGHT are the text kinds (left, centred, right); icons,
        // bitmaps, frames and rectangles have higher values and are passed over.
        const bool label = _wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
        // Every control of the Button class counts here, check boxes and radio buttons too; only
        // push buttons get the frame allowance further down.
        const bool button = _wcsicmp(cls.c_str(), L"Button") == 0;
        const std::wstring text = win::GetWindowTextString(child);
        // Controls of other classes, and labels or buttons without text, are skipped before a
        // device context is taken.
        if ((!label && !button) || text.empty())
            continue;
        const HDC dc = ::GetDC(child);
        // The control's own font goes into its DC, so the measure matches what the control draws;
        // the old object goes back before the DC is released.
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        // DT_CALCRECT makes DrawTextW measure without drawing and grow right and bottom from zero,
        // so they end as the single line's width and height.
        RECT extent{0, 0, 0, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        // The client rectangle starts at 0,0, so its right and bottom are the width and height the
        // control has to draw in.
        RECT client{};
        ::GetClientRect(child, &client);
        // A push button draws its text inside a frame and a focus rectangle.
        const int room = client.right - (button ? 2 * ::GetSystemMetrics(SM_CXEDGE) + 4 : 0);
        // Either side counts: a 60x14 text in a label 80 wide and 13 high is cut by its height
        // alone.
        if (extent.right > room || extent.bottom > client.bottom) {
            // Characters are narrowed one by one, which keeps ASCII captions readable; a line
            // reads like "Browse...: 52x13 in 67x23".
            cut.push_back(std::string(text.begin(), text.end()) + ": " + std::to_string(extent.right) + "x" +
                          std::to_string(extent.bottom) + " in " + std::to_string(room) + "x" +
                          std::to_string(client.bottom));
        }
    }
    return cut;
}

// Every column whose title is wider than the column, header margins included.
std::vector<std::string> CutTitles(HWND list)
{
    // One line per column, empty when every title fits.
    std::vector<std::string> cut;
    // The header control holds the column count, which the tests read through HDM_GETITEMCOUNT.
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < columns; ++i) {
        // Titles of up to 63 characters come back whole; LVM_GETCOLUMNW writes into this buffer
        // through pszText.
        wchar_t text[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ::SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        // The title's width in the list's font plus six edges for the header's margins; with
        // SM_CXEDGE 2, a title 50 pixels wide needs 62.
        const int needed = static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))) +
                           6 * ::GetSystemMetrics(SM_CXEDGE);
        const int width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
        // A column exactly as wide as needed passes; only a strictly smaller width is reported.
        if (needed > width) {
            const std::wstring title = text;
            cut.push_back(std::string(title.begin(), title.end()) + ": " + std::to_string(needed) + " in " +
                          std::to_string(width));
        }
    }
    return cut;
}

// The list's columns, their widths summed.
int ColumnsWidth(HWND list)
{
    // Counts columns through the header, as CutTitles does, and adds their widths; the tests
    // compare the sum with ClientWidth to tell whether the list would scroll sideways.
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    int sum = 0;
    for (int i = 0; i < columns; ++i)
        sum += static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
    return sum;
}

// The client rectangle leaves out the border and any vertical scroll bar, so this is the width the
// columns can take without a horizontal scroll bar.
int ClientWidth(HWND hwnd)
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    return rc.right;
}

// Side of the images in the list's small image list, the one report rows draw; the check keeps
// them square, so one number stands for both sides.
int ImageSize(HWND list)
{
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(win::CListView(list).GetImageList(LVSIL_SMALL), &cx, &cy);
    EXPECT_EQ(cx, cy);
    return cx;
}

// Tells the window that it now shows at dpi, with the rectangle the system would suggest: the
// same place, the size scaled.
RECT SendDpiChanged(HWND hwnd, UINT dpi)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    // The old DPI comes from the window itself, so each call scales from where the window is now:
    // a 396-pixel width at 96 sent to 144 gives MulDiv(396, 144, 96) = 594.
    const UINT old = win::DpiOfWindow(hwnd);
    // The corner moves by 7 and 5 pixels, so a window that ignored the suggestion would sit
    // elsewhere and the position checks catch it.
    RECT suggested{rc.left + 7, rc.top + 5, 0, 0};
    suggested.right = suggested.left + ::MulDiv(rc.right - rc.left, static_cast<int>(dpi), static_cast<int>(old));
    suggested.bottom = suggested.top + ::MulDiv(rc.bottom - rc.top, static_cast<int>(dpi), static_cast<int>(old));
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    // SendMessageW above returns only after the window has handled the change, so callers can
    // compare its rectangle with this one at once.
    return suggested;
}

// Each test opens one window at the DPI the process runs at; the command line holds only the
// program's path, so no list is loaded on start.
struct ScreenDpi : ::testing::Test {
    std::vector<std::wstring> args{L"C:\\kavrin.exe"};
    // argv points into args[0]'s buffer; args is declared first, so it is built before argv, and
    // both live as long as the fixture.
    std::vector<wchar_t*> argv{args[0].data()};
    // Read once per fixture; every size check in these tests goes through ScaleForDpi of this
    // value.
    const UINT dpi = win::DpiOfWindow(nullptr);

    void SetUp() override
    {
        // The program's argument singleton points at this fixture's vectors until TearDown.
        CAppArgs::Instance()->argv = argv.data();
        CAppArgs::Instance()->argc = 1;
        // The runs in prefixes of other DPIs say which they set, so a setting the system ignored
        // cannot pass for a test at 96.
        wchar_t expected[16] = {};
        // GetEnvironmentVariableW returns 0 when the variable is absent, and then any DPI is
        // accepted; a value such as 144 must match the DPI read above.
        if (::GetEnvironmentVariableW(L"KAVRIN_EXPECT_DPI", expected, 16) > 0) {
            // An ASSERT in SetUp stops the test before its body when the DPI setting did not take.
            ASSERT_EQ(dpi, static_cast<UINT>(_wtoi(expected)));
        }
    }
    void TearDown() override
    {
        // Cleared so that nothing keeps pointers into this fixture's vectors once they are gone.
        CAppArgs::Instance()->argv = nullptr;
        CAppArgs::Instance()->argc = 0;
    }
};

// At the screen's DPI, whatever it is (the suite runs at 96, 144 and 192): the widths follow it,
// no text is cut off and the columns fit their list.
TEST_F(ScreenDpi, MainWindowScalesItsWidthsColumnsAndImages)
{
    CKavrinDlg dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        EXPECT_EQ(win::DpiOfWindow(hwnd), dpi);
        // At 96 DPI the main window is 396 pixels wide; at 144 that is 594 and at 192 it is 792.
        EXPECT_EQ(WindowWidth(hwnd), win::ScaleForDpi(396, dpi));
        const HWND list = ::GetDlgItem(hwnd, IDC_RESULTS);
        // File takes what the others leave of the list.
        EXPECT_GE(win::CListView(list).GetColumnWidth(0), win::ScaleForDpi(100, dpi));
        // Columns 1 and 2 have floors of 70 and 63 at 96 DPI, scaled like the width.
        EXPECT_GE(win::CListView(list).GetColumnWidth(1), win::ScaleForDpi(70, dpi));
        EXPECT_GE(win::CListView(list).GetColumnWidth(2), win::ScaleForDpi(63, dpi));
        // The columns may not add up to more than the client width, or the list would scroll
        // sideways.
        EXPECT_LE(ColumnsWidth(list), ClientWidth(list));
        for (const std::string& cut : CutTitles(list))
            ADD_FAILURE() << "title cut off: " << cut;
        // The row images follow the DPI too: 16 pixels at 96, 24 at 144 and 32 at 192.
        EXPECT_EQ(ImageSize(list), win::ScaleForDpi(16, dpi));
        ::ShowWindow(::GetDlgItem(hwnd, IDC_COMMENTS_TOGGLE), SW_SHOW);
        ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_COMMENTS_TOGGLE, BN_CLICKED), 0);
        // The toggle is shown first and then clicked through WM_COMMAND; the comments panel widens
        // the window to 707 at 96 DPI, or 1414 at 192.
        EXPECT_EQ(WindowWidth(hwnd), win::ScaleForDpi(707, dpi));
        // Measured after the window widens, so the panel's own labels and buttons are checked as
        // well.
        for (const std::string& cut : CutTexts(hwnd))
            ADD_FAILURE() << "cut off: " << cut;
        ::SendMessageW(hwnd, WM_COMMAND, ID_FILE_EXIT, 0);
    });
    // File > Exit ends the modal loop with IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ScreenDpi, CreateDialogFitsItsTextsAndColumns)
{
    // Forty rows are more than the list shows at once, which brings in the vertical scroll bar
    // checked further down.
    test::CTempFolder folder;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(folder / (L"file" + std::to_wstring(i) + L".txt"));
        test::WriteFileBytes(paths.back(), "x");
    }
    CKavrinCreate dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        const HWND list = ::GetDlgItem(hwnd, IDC_FILES);
        // The Create dialog's first column has a fixed width of 200 at 96 DPI, unlike the main
        // window's first column.
        EXPECT_EQ(win::CListView(list).GetColumnWidth(0), win::ScaleForDpi(200, dpi));
        EXPECT_LE(ColumnsWidth(list), ClientWidth(list));
        for (const std::string& cut : CutTitles(list))
            ADD_FAILURE() << "title cut off: " << cut;
        // The Path column takes the rest, with room for the scroll bar that many rows bring.
        EXPECT_GE(ColumnsWidth(list), ClientWidth(list) - ::GetSystemMetrics(SM_CXVSCROLL));
        // The Create list's row images scale from 16 pixels like the main window's.
        EXPECT_EQ(ImageSize(list), win::ScaleForDpi(16, dpi));
        for (const std::string& cut : CutTexts(hwnd))
            ADD_FAILURE() << "cut off: " << cut;
        // The rows are dropped in only after the first width checks, because the vertical scroll
        // bar appears only with the rows.
        test::Drop(hwnd, paths);
        EXPECT_EQ(win::CListView(list).GetItemCount(), 40);
        const DWORD style = static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE));
        // WS_VSCROLL and WS_HSCROLL in the list's style tell which scroll bars are shown.
        EXPECT_NE(style & WS_VSCROLL, 0u);
        EXPECT_EQ(style & WS_HSCROLL, 0u) << "the columns fit beside the vertical scroll bar";
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ScreenDpi, ProgressDialogFitsItsTexts)
{
    // No run is going on in the progress dialog; its fixed labels are what gets measured.
    CKavrinProgress dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        for (const std::string& cut : CutTexts(hwnd))
            ADD_FAILURE() << "cut off: " << cut;
        // EndDialog on the object ends the modal loop from inside the drive callback.
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// The system tells a window that moved to a screen of another DPI with WM_DPICHANGED.
TEST_F(ScreenDpi, MainWindowFollowsADpiChange)
{
    CKavrinDlg dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        const HWND list = ::GetDlgItem(hwnd, IDC_RESULTS);
        // Each step scales from the DPI the step before left: 96 to 144, 144 to 192 (a factor of
        // 4/3), 192 to 120, then 120 back to 96 (a factor of 4/5).
        for (UINT to : {144u, 192u, 120u, 96u}) {
            SCOPED_TRACE(to);
            // Every side of the suggested rectangle is checked below except the right one, because
            // the window sets its own width.
            const RECT suggested = SendDpiChanged(hwnd, to);
            RECT rc{};
            ::GetWindowRect(hwnd, &rc);
            EXPECT_EQ(rc.left, suggested.left);
            EXPECT_EQ(rc.top, suggested.top);
            EXPECT_EQ(rc.bottom - rc.top, suggested.bottom - suggested.top);
            // The width is the narrow 396 scaled to the new DPI and not the suggested width: 792
            // at 192, for example.
            EXPECT_EQ(rc.right - rc.left, win::ScaleForDpi(396, to));
            EXPECT_GE(win::CListView(list).GetColumnWidth(0), win::ScaleForDpi(100, to));
            // Column 3 keeps at least 80 pixels at 96 DPI, scaled.
            EXPECT_GE(win::CListView(list).GetColumnWidth(3), win::ScaleForDpi(80, to));
            // Never narrower than their titles in the list's font, which the system rescales (Wine does not).
            EXPECT_GE(win::CListView(list).GetColumnWidth(1), win::ScaleForDpi(70, to));
            EXPECT_GE(win::CListView(list).GetColumnWidth(2), win::ScaleForDpi(63, to));
            EXPECT_TRUE(CutTitles(list).empty());
            EXPECT_EQ(ImageSize(list), win::ScaleForDpi(16, to));
            // The image list is rebuilt at the new size with its four images.
            EXPECT_EQ(::ImageList_GetImageCount(win::CListView(list).GetImageList(LVSIL_SMALL)), 4);
        }
        // Wide at 144 DPI, and still wide after the change back.
        SendDpiChanged(hwnd, 144);
        ::ShowWindow(::GetDlgItem(hwnd, IDC_COMMENTS_TOGGLE), SW_SHOW);
        ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_COMMENTS_TOGGLE, BN_CLICKED), 0);
        // The expected width uses the window's own DPI after the change, so this also shows that
        // the change to 144 took.
        EXPECT_EQ(WindowWidth(hwnd), win::ScaleForDpi(707, win::DpiOfWindow(hwnd)));
        SendDpiChanged(hwnd, 96);
        // Back at 96 DPI, the wide window is 707 pixels again, unscaled.
        EXPECT_EQ(WindowWidth(hwnd), 707);
        ::SendMessageW(hwnd, WM_COMMAND, ID_FILE_EXIT, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ScreenDpi, CreateDialogFollowsADpiChangeKeepingEachRowsImage)
{
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"a.txt", "a");
    CKavrinCreate dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        const HWND list = ::GetDlgItem(hwnd, IDC_FILES);
        // The folder is made inside the callback, just before the drop; a file and a folder give
        // two rows.
        test::CreateFolders(folder / L"sub");
        test::Drop(hwnd, {folder / L"a.txt", folder / L"sub"});
        // 192 is twice 96, so sizes double: the 200-pixel first column becomes 400.
        const RECT suggested = SendDpiChanged(hwnd, 192);
        RECT rc{};
        ::GetWindowRect(hwnd, &rc);
        EXPECT_EQ(rc.left, suggested.left);
        // Right and bottom are checked here, so the dialog's whole size follows the suggestion,
        // unlike the main window's width.
        EXPECT_EQ(rc.right, suggested.right);
        EXPECT_EQ(rc.bottom, suggested.bottom);
        EXPECT_EQ(win::CListView(list).GetColumnWidth(0), 400);
        EXPECT_LE(ColumnsWidth(list), ClientWidth(list));
        // The handle is read after the change, so the checks run against the image list now in
        // use.
        const HIMAGELIST images = win::CListView(list).GetImageList(LVSIL_SMALL);
        EXPECT_EQ(ImageSize(list), win::ScaleForDpi(16, 192));
        // Two rows, two images: the rebuilt list holds exactly the images of the rows it shows.
        EXPECT_EQ(::ImageList_GetImageCount(images), 2);
        for (int row = 0; row < 2; ++row) {
            LVITEMW item{};
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            IMAGEINFO info{};
            // ImageList_GetImageInfo fails for an index outside the list, so each row must still
            // point at an image that the rebuilt list has.
            EXPECT_TRUE(::ImageList_GetImageInfo(images, item.iImage, &info)) << row;
        }
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ScreenDpi, ProgressDialogMovesToTheSuggestedRectangle)
{
    CKavrinProgress dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        const RECT suggested = SendDpiChanged(hwnd, 144);
        RECT rc{};
        ::GetWindowRect(hwnd, &rc);
        // EqualRect compares all four sides, so the progress dialog takes the suggested rectangle
        // as it is, size included.
        EXPECT_TRUE(::EqualRect(&rc, &suggested));
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
