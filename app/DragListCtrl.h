// The results list: one row per listed file, and a drop target for SFV files.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/ResultRows.h"
#include "engine/RowStatus.h"
#include "shell/DropHook.h"
#include "win/ListView.h"
#include "win/ProgressBar.h"

class CKavrinDlg;

// Result images, by index in the list's image list.
enum ResultImage { ImageOk = 0, ImageBad = 1, ImagePending = 2, ImageMissing = 3 };

// The image of a row in a state: intact ImageOk, damaged ImageBad, not verified ImagePending,
// anything else (missing, unreadable, not checked, not listed) ImageMissing.
int ImageOf(kavrin::RowStatus status);

class CDragListCtrl : public win::CListView {
public:
    CDragListCtrl() = default;
    CDragListCtrl(const CDragListCtrl&) = delete;
    CDragListCtrl& operator=(const CDragListCtrl&) = delete;

    // Binds to the list control and starts receiving its dropped files.
    void Attach(HWND list);
    // Loads the first dropped item whose name ends in ".sfv" into m_pDlg; always releases drop.
    void OnDropFiles(HDROP drop);
    // Shows every row of rows in their order; the control's own sorting is turned off for good,
    // since the rows are sorted by the window.
    void ShowRows(const CResultRows& rows);
    // Shows a row just added at the end of rows.
    void ShowAddedRow(const CResultRows& rows, int id);
    // Shows again the row with the given id, at its index.
    void ShowRow(const CResultRows& rows, int id);
    // Shows again only the image and status of a row (and its size text when sizeToo): what a
    // run changes, in as few messages as a run of many rows allows.
    void ShowRowState(const CResultRows& rows, int id, bool sizeToo);
    // The indices of the selected rows, top to bottom.
    std::vector<int> SelectedIndices() const;
    // Selects every row.
    void SelectAll();
    // The list's own order of two names (case-insensitive, as its sorted insertion compares).
    static bool NameBefore(const std::wstring& a, const std::wstring& b);

    CKavrinDlg* m_pDlg = nullptr;  // receives dropped SFV files; not owned

private:
    // Columns 1 to 3 of the row shown at index.
    void ShowCells(int index, const CResultRow& row) const;

    // The list's drops; a destroyed list leaves no handle behind.
    CDropHook m_dropHook{[this](HDROP drop) { OnDropFiles(drop); }, [this] { win::CListView::Attach(nullptr); }};
};
