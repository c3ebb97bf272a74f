// The program's resources as built into kavrin.exe, and the dialog templates' layouts.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "res/resource.h"
#include "win/WideString.h"

namespace {

// Expected state of one dialog child. It holds the control ID, the window class (compared
// case-insensitively), the text (skipped for bitmap statics), the position and size, the style
// bits that must be present, and whether the child starts visible and enabled.
struct ControlLayout {
    int id;
    const wchar_t* cls;
    const wchar_t* text;
    // The test maps the origin and the size with two separate MapDialogRect calls, so right and
    // bottom here are never treated as corners.
    RECT du;  // left, top, width, height in dialog units
    // WS_BORDER is checked more loosely than the other bits, and progress bars skip that check
    // altogether.
    DWORD style;  // bits that must be set
    bool visible;
    bool enabled;
    // Defaults to none, so most entries leave it out; in this table only the list views require
    // WS_EX_ACCEPTFILES.
    DWORD exStyle = 0;
};

// Expected dialog: its template ID, caption, client width and height in dialog units, the frame
// styles that must be present, and its children.
struct DialogLayout {
    UINT templateId;
    const wchar_t* caption;
    int widthDu, heightDu;
    DWORD style;
    DWORD exStyle;
    // The test walks the children with GW_CHILD and GW_HWNDNEXT, matching them to these entries
    // one by one; an extra or missing child fails.
    std::vector<ControlLayout> controls;  // in tab order
};

// Buttons need only WS_TABSTOP; default push buttons add BS_DEFPUSHBUTTON on top.
const DWORD kButton = WS_TABSTOP;
// Both report list views need these bits; the main one also requires LVS_ALIGNLEFT and
// LVS_SHAREIMAGELISTS.
const DWORD kList = LVS_REPORT | LVS_SORTASCENDING | WS_BORDER | WS_TABSTOP;

// Built once, on the first call. The parameterised test indexes it with 0, 1 and 2, so a new
// dialog needs an entry here and a new value in INSTANTIATE_TEST_SUITE_P.
const std::vector<DialogLayout>& Dialogs()
{
    static const std::vector<DialogLayout> dialogs = {
        {IDD_KAVRIN_DIALOG, L"Kavrin", 467, 259,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, WS_EX_APPWINDOW,
         {
             {IDC_CLOSE, L"Button", L"Close", {197, 219, 50, 14}, kButton, true, true},
             // The main window owns the results' image list and destroys it itself: the list must
             // not destroy it too.
             {IDC_RESULTS, L"SysListView32", L"", {11, 12, 236, 149}, kList | LVS_ALIGNLEFT | LVS_SHAREIMAGELISTS,
              true, true, WS_EX_ACCEPTFILES},
             {IDC_PAUSE, L"Button", L"Pause", {140, 219, 50, 14}, kButton, true, false},
             {IDC_PROGRESS_FILE, L"msctls_progress32", L"", {11, 177, 236, 8}, WS_BORDER, true, true},
             {IDC_LABEL_FILE, L"Static", L"Current file", {11, 168, 205, 8}, 0, true, true},
             {IDC_LABEL_TOTAL, L"Static", L"Total progress", {11, 189, 205, 8}, 0, true, true},
             {IDC_PROGRESS_TOTAL, L"msctls_progress32", L"", {11, 198, 236, 8}, WS_BORDER, true, true},
             {IDC_COMMENTS_TOGGLE, L"Button", L"Comments >>", {11, 219, 54, 14}, kButton, false, true},
             {IDC_COMMENTS, L"Edit", L"", {259, 24, 196, 137},
              ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, false, true},
             {IDC_STATIC, L"Static", L"Comments", {260, 14, 40, 8}, 0, true, true},
             {IDC_STATIC, L"Static", L"", {0, 212, 463, 1}, SS_BITMAP, true, true},
             {IDC_SUMMARY, L"Static", L"", {11, 239, 236, 16}, SS_NOPREFIX, true, true},
         }},
        {IDD_CREATE_DIALOG, L"Create SFV file", 405, 230,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_APPWINDOW,
         {
             {IDOK, L"Button", L"Create", {286, 208, 50, 14}, kButton | BS_DEFPUSHBUTTON, true, true},
             {IDCANCEL, L"Button", L"Cancel", {343, 208, 50, 14}, kButton, true, true},
             {IDC_FILES, L"SysListView32", L"", {77, 23, 316, 143}, kList, true, true, WS_EX_ACCEPTFILES},
             {IDC_PATH_LABEL, L"Static", L"SFV file path:", {12, 180, 62, 8}, 0, true, true},
             {IDC_SFV_PATH, L"Edit", L"", {77, 178, 148, 14}, ES_AUTOHSCROLL | WS_BORDER, true, true},
             {IDC_BROWSE, L"Button", L"Browse...", {231, 177, 50, 14}, kButton, true, true},
             {IDC_INTRO, L"Static",
              L"Please select the files and folders you want the SFV file to contain.", {12, 7, 366, 8},
              0, true, true},
             {IDC_ADD_FILE, L"Button", L"Add file...", {12, 133, 52, 14}, kButton, true, true},
             {IDC_ADD_FOLDER, L"Button", L"Add folder...", {12, 151, 52, 14}, kButton, true, true},
             {IDC_STATIC, L"Static", L"", {0, 200, 463, 1}, SS_BITMAP, true, true},
         }},
        {IDD_PROGRESS_DIALOG, L"Progress", 262, 111, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
         {
             {IDOK, L"Button", L"Pause", {192, 88, 50, 14}, kButton | BS_DEFPUSHBUTTON, true, true},
             {IDC_PROGRESS_FILE, L"msctls_progress32", L"", {18, 36, 225, 14}, WS_BORDER, true, true},
             {IDC_PROGRESS_TOTAL, L"msctls_progress32", L"", {18, 65, 225, 14}, WS_BORDER, true, true},
             {IDC_INTRO, L"Static", L"Your files are now being processed.", {18, 12, 227, 8}, 0, true, true},
             {IDC_LABEL_FILE, L"Static", L"Current file", {18, 27, 227, 8}, 0, true, true},
             {IDC_LABEL_TOTAL, L"Static", L"Total progress", {18, 56, 227, 8}, 0, true, true},
             {IDC_ABORT, L"Button", L"Abort", {134, 88, 50, 14}, kButton, true, true},
         }},
    };
    return dialogs;
}

// Returns TRUE for WM_INITDIALOG so the dialog manager sets the default focus, and FALSE for
// everything else. The template is then shown with default handling only, without the program's
// dialog code.
INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// GetClassNameW truncates names longer than 63 characters; every class compared here is shorter.
std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

// The parameter is an index into Dialogs().
class DialogTemplates : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DialogTemplates, LayoutStylesAndTabOrder)
{
    // List views and progress bars must be registered before a template that names their classes
    // can be created; otherwise CreateDialogParamW returns null.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    const DialogLayout& layout = Dialogs()[GetParam()];
    // The null module handle loads the template from this test executable's own resources. The
    // dialog is modeless and has no owner.
    const HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(layout.templateId),
                                             nullptr, PlainProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(win::GetWindowTextString(dialog), layout.caption);
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE));
    // Only the listed bits are required; any extra bits are allowed, except the two forbidden on
    // the next line.
    EXPECT_EQ(style & layout.style, layout.style);
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u) << "no maximise box, not resizable";
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(dialog, GWL_EXSTYLE)) & layout.exStyle, layout.exStyle);
    // Only the main dialog may have a menu.
    EXPECT_EQ(::GetMenu(dialog) != nullptr, layout.templateId == IDD_KAVRIN_DIALOG);

    RECT client{};
    ::GetClientRect(dialog, &client);
    // Dialog units depend on the dialog's font, and MapDialogRect converts them with this dialog's
    // own base units, so the check holds at any font or DPI. Only the width is compared.
    RECT expectedClient{0, 0, layout.widthDu, layout.heightDu};
    ::MapDialogRect(dialog, &expectedClient);
    EXPECT_EQ(client.right, expectedClient.right);

    std::size_t index = 0;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT), ++index) {
        ASSERT_LT(index, layout.controls.size());
        const ControlLayout& c = layout.controls[index];
        // Names the template ID and child index in every failure below.
        SCOPED_TRACE(std::to_string(layout.templateId) + " control " + std::to_string(index));
        EXPECT_EQ(::GetDlgCtrlID(child), c.id);
        // On a mismatch the actual class name is printed, each wide character narrowed to one
        // byte.
        EXPECT_EQ(_wcsicmp(ClassOf(child).c_str(), c.cls), 0) << std::string(ClassOf(child).begin(), ClassOf(child).end());
        // Bitmap statics skip the text check here and the size check further down.
        const bool isBitmap = ClassOf(child) == L"Static" && (c.style & SS_TYPEMASK) == SS_BITMAP;
        if (!isBitmap) {
            EXPECT_EQ(win::GetWindowTextString(child), c.text);
        }
        const DWORD childStyle = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
        const DWORD childExStyle = static_cast<DWORD>(::GetWindowLongW(child, GWL_EXSTYLE));
        // The dialog manager draws a child's WS_BORDER as a 3-D client edge, and a themed progress
        // bar drops both for a frame of its own.
        const DWORD borderLike = WS_BORDER;
        // Progress bars are exempt because a themed one replaces the border with its own frame.
        if ((c.style & borderLike) && ClassOf(child) != PROGRESS_CLASSW) {
            EXPECT_TRUE((childStyle & WS_BORDER) || (childExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        }
        // All the other required bits must be present exactly. WS_BORDER is masked out because it
        // was handled above.
        EXPECT_EQ(childStyle & (c.style & ~borderLike), c.style & ~borderLike);
        EXPECT_EQ((childStyle & WS_VISIBLE) != 0, c.visible);
        EXPECT_EQ((childStyle & WS_DISABLED) == 0, c.enabled);
        EXPECT_EQ(childExStyle & c.exStyle, c.exStyle);
        // Origin and size are mapped separately. For example, the Close button's {197, 219, 50,
        // 14} becomes an origin of (197, 219) and a size of (50, 14), each scaled by the dialog's
        // base units.
        RECT origin{c.du.left, c.du.top, 0, 0};
        ::MapDialogRect(dialog, &origin);
        RECT size{0, 0, c.du.right, c.du.bottom};
        ::MapDialogRect(dialog, &size);
        RECT actual{};
        ::GetWindowRect(child, &actual);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, origin.left);
        EXPECT_EQ(actual.top, origin.top);
        if (isBitmap) {
            // The picture control takes the bitmap's own size.
            EXPECT_NE(::SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "separator bitmap 135";
        } else {
            EXPECT_EQ(actual.right - actual.left, size.right);
            EXPECT_EQ(actual.bottom - actual.top, size.bottom);
        }
    }
    // Catches a template with fewer children than expected. Extra children already fail the ASSERT
    // inside the loop.
    EXPECT_EQ(index, layout.controls.size());
    ::DestroyWindow(dialog);
}

// One run for each entry of Dialogs().
INSTANTIATE_TEST_SUITE_P(AllDialogs, DialogTemplates, ::testing::Values(0u, 1u, 2u));

TEST(Resources, MenuHasTheFilePopup)
{
    const HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINMENU));
    ASSERT_NE(menu, nullptr);
    // The top level has just the File popup.
    ASSERT_EQ(::GetMenuItemCount(menu), 1);
    wchar_t text[64];
    ::GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&File");
    const HMENU popup = ::GetSubMenu(menu, 0);
    // "Check &SFV" stays first: the menu is also the notification icon's, whose double click
    // runs the first item.
    const UINT ids[] = {ID_FILE_CHECKSFV,   ID_FILE_CREATESFV, 0, ID_FILE_SAVERESULTS, ID_FILE_RECHECKFAILED,
                        ID_FILE_FINDUNLISTED, ID_FILE_UPDATESFV, 0, ID_FILE_EXIT};
    // Zero IDs and empty texts stand for the separators at positions 2 and 7; those two are also
    // checked with MF_SEPARATOR below.
    const wchar_t* texts[] = {L"Check &SFV",          L"&Create SFV",    L"", L"Save &Results...", L"Re-check &Failed",
                              L"Find &Unlisted Files", L"&Update SFV...", L"", L"E&xit"};
    ASSERT_EQ(::GetMenuItemCount(popup), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(::GetMenuItemID(popup, i), ids[i]);
        ::GetMenuStringW(popup, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, texts[i]);
    }
    EXPECT_TRUE(::GetMenuState(popup, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(::GetMenuState(popup, 7, MF_BYPOSITION) & MF_SEPARATOR);
    ::DestroyMenu(menu);
}

TEST(Resources, IconsComeInEverySizeTheScreensAskFor)
{
#pragma pack(push, 2)
    // Mirrors the group icon directory entry as stored in the resource: 14 bytes, ending in a WORD
    // resource ID. Two-byte packing stops the compiler from padding it to 16.
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    // Every icon group must hold exactly these sizes, in this ascending order.
    const std::vector<int> sizes = {16, 20, 24, 32, 48, 256};
    for (int id : {IDI_APP, IDI_OK, IDI_BAD, IDI_PENDING, IDI_MISSING}) {
        SCOPED_TRACE(id);
        // Each size is an image of its own in the group, not one scaled by the system.
        const HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_GROUP_ICON);
        ASSERT_NE(group, nullptr);
        const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, group)));
        // The group header is three WORDs (reserved, type, count), so index 2 is the number of
        // entries.
        const WORD count = reinterpret_cast<const WORD*>(data)[2];
        std::vector<int> stored;
        for (WORD i = 0; i < count; ++i) {
            // Entries follow the 6-byte header back to back, 14 bytes each; for example, entry 2
            // starts at 6 + 2 * 14 = 34.
            const auto* entry = reinterpret_cast<const GroupEntry*>(data + 6 + i * sizeof(GroupEntry));
            // A width byte of 0 means 256, since 256 does not fit in a BYTE.
            stored.push_back(entry->width == 0 ? 256 : entry->width);
            EXPECT_EQ(entry->bitCount, 32);
        }
        // Same sizes in the same order; a missing, extra or reordered size fails.
        EXPECT_EQ(stored, sizes);
        for (int size : sizes) {
            const HICON icon =
                static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr) << size;
            ICONINFO info{};
            ASSERT_TRUE(::GetIconInfo(icon, &info));
            BITMAP bm{};
            ::GetObjectW(info.hbmColor, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, size);
            EXPECT_EQ(bm.bmBitsPixel, 32) << size;
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
            ::DestroyIcon(icon);
        }
    }
}

TEST(Resources, SeparatorBitmapIsTwoRows)
{
    const HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                             MAKEINTRESOURCEW(IDB_SEPARATOR), IMAGE_BITMAP, 0, 0,
                                                             LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 695);
    EXPECT_EQ(bm.bmHeight, 2);
    // GetPixel reads only from a device context, so the bitmap is selected into a memory DC. The
    // old bitmap is put back before the DC and the bitmap are deleted.
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    // Checks both ends and the middle of the 695-pixel width.
    for (int x : {0, 347, 694}) {
        EXPECT_EQ(::GetPixel(dc, x, 0), RGB(135, 159, 190));
        EXPECT_EQ(::GetPixel(dc, x, 1), RGB(255, 255, 255));
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

TEST(Product, IsA32BitGuiProgramWithItsResources)
{
    // Reads the built executable as raw bytes so its PE headers can be inspected directly.
    const std::string image = test::ReadFileBytes(test::ProductPath());
    // Guards the header reads below against a missing or very short file.
    ASSERT_GT(image.size(), 4096u);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // e_lfanew is the file offset of the NT headers. They are read with the 32-bit layout, which
    // the optional header's magic check below confirms.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // Loaded as a data file, the image is mapped only for resource lookup; none of its code runs.
    const HMODULE module = ::LoadLibraryExW(test::ProductPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    for (int id : {IDD_KAVRIN_DIALOG, IDD_CREATE_DIALOG, IDD_PROGRESS_DIALOG})
        EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << id;
    EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(IDR_MAINMENU), RT_MENU), nullptr);
    EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(IDB_SEPARATOR), RT_BITMAP), nullptr);
    for (int id : {IDI_APP, IDI_OK, IDI_BAD, IDI_PENDING, IDI_MISSING})
        EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(id), RT_GROUP_ICON), nullptr) << id;

    // Resource ID 1 is the manifest the loader applies to a process's executable.
    const HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, manifest)));
    // The length comes from SizeofResource; the text is not read up to a terminating NUL.
    const std::string xml(text, ::SizeofResource(module, manifest));
    // These are plain substring searches, so each fragment must appear with exactly this spacing,
    // quoting and attribute order. Reformatting the manifest breaks these checks.
    EXPECT_NE(xml.find("name=\"Microsoft.Windows.Kavrin\""), std::string::npos);
    // Common Controls version 6 is what draws the themed progress bars the layout test allows for.
    EXPECT_NE(xml.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(xml.find("processorArchitecture=\"x86\""), std::string::npos);
    // Paths beyond MAX_PATH without the "\\?\" prefix, where the system allows them.
    EXPECT_NE(xml.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos);
    // The ws2 prefix used by longPathAware and dpiAwareness must be declared with this namespace.
    EXPECT_NE(xml.find("xmlns:ws2=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""), std::string::npos);
    // Per-monitor DPI awareness: the newer setting first, the older one for systems that know only it.
    EXPECT_NE(xml.find("<ws2:dpiAwareness>PerMonitorV2, PerMonitor</ws2:dpiAwareness>"), std::string::npos);
    EXPECT_NE(xml.find("<ws1:dpiAware>true/pm</ws1:dpiAware>"), std::string::npos);
    EXPECT_NE(xml.find("xmlns:ws1=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\""), std::string::npos);
    // Runs with the user's own rights and no file or registry virtualisation.
    EXPECT_NE(xml.find("<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">"), std::string::npos);
    EXPECT_NE(xml.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos);
    ::FreeLibrary(module);

    DWORD ignored = 0;
    // The version resource is read through the version API by path, because the data-file module
    // has already been freed.
    const DWORD size = ::GetFileVersionInfoSizeW(test::ProductPath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(test::ProductPath().c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" holds the fixed-size file information.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The file version's high and low DWORDs are compared separately.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
}

} // namespace
