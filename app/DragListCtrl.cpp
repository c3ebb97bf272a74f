/*
 * Shows CResultRows in a list view and takes SFV files dropped onto it. Dropped items reach
 * OnDropFiles through m_dropHook, which hands the first SFV path to m_pDlg. Every display method
 * finds its list index through rows.IndexOf(id) or IdAt(index) and fills the same cells: the image
 * from ImageOf, then size, checksum and status in columns 1 to 3.
 */
#include "app/DragListCtrl.h"

#include <algorithm>
#include <string>

#include "app/CommandLineScan.h"
#include "app/KavrinDlg.h"
#include "shell/DropMessageFilter.h"
#include "win/DroppedFiles.h"
#include "win/HeldRedraw.h"

void CDragListCtrl::Attach(HWND list)
{
    win::CListView::Attach(list);
    m_dropHook.AttachTo(list);
    // Drops from the shell reach a copy that runs elevated too.
    kavrin::AllowDropMessages(list);
}

void CDragListCtrl::OnDropFiles(HDROP drop)
{
    const UINT count = win::DroppedCount(drop);
    for (UINT i = 0; i < count; ++i) {
        const std::wstring path = win::DroppedPath(drop, i);
        if (kavrin::HasSfvExtension(path)) {
            if (m_pDlg)
                m_pDlg->LoadSfv(path);
            // Only the first SFV path is loaded; any later ones and all other items are ignored.
            // DragFinish runs in every case, also when m_pDlg is null.
            break;
        }
    }
    ::DragFinish(drop);
}

bool CDragListCtrl::NameBefore(const std::wstring& a, const std::wstring& b)
{
    // Equal names, such as "a.sfv" and "A.SFV", give false both ways, and so does a failed
    // comparison, which returns 0.
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                            static_cast<int>(b.size()))
           == CSTR_LESS_THAN;
}

int ImageOf(kavrin::RowStatus status)
{
    switch (status) {
    case kavrin::RowStatus::Intact: return ImageOk;
    case kavrin::RowStatus::Damaged: return ImageBad;
    case kavrin::RowStatus::NotVerified: return ImagePending;
    default: return ImageMissing;
    }
}

void CDragListCtrl::ShowRows(const CResultRows& rows)
{
    // Inserting many thousand rows one by one repaints as it goes: drawing is held until all are in.
    const HWND list = GetSafeHwnd();
    const win::CHeldRedraw held(list);
    ::SetWindowLongW(list, GWL_STYLE, ::GetWindowLongW(list, GWL_STYLE) & ~LVS_SORTASCENDING);
    DeleteAllItems();
    for (int index = 0; index < rows.Count(); ++index) {
        const int id = rows.IdAt(index);
        const CResultRow& row = rows.Row(id);
        InsertItem(index, row.name, ImageOf(row.status));
        ShowCells(index, row);
    }
}

void CDragListCtrl::ShowAddedRow(const CResultRows& rows, int id)
{
    const CResultRow& row = rows.Row(id);
    // InsertItem returns -1 when it fails, and then no cells are filled.
    const int index = InsertItem(rows.IndexOf(id), row.name, ImageOf(row.status));
    if (index >= 0)
        ShowCells(index, row);
}

void CDragListCtrl::ShowRowState(const CResultRows& rows, int id, bool sizeToo)
{
    const int index = rows.IndexOf(id);
    const CResultRow& row = rows.Row(id);
    // With sizeToo false, column 1 keeps its text, and column 2's checksum is never touched here.
    SetItemImage(index, ImageOf(row.status));
    if (sizeToo)
        SetItemText(index, 1, CResultRows::SizeText(row));
    SetItemText(index, 3, kavrin::StatusWord(row.status));
}

void CDragListCtrl::ShowRow(const CResultRows& rows, int id)
{
    const int index = rows.IndexOf(id);
    const CResultRow& row = rows.Row(id);
    SetItemText(index, 0, row.name);
    SetItemImage(index, ImageOf(row.status));
    ShowCells(index, row);
}

void CDragListCtrl::ShowCells(int index, const CResultRow& row) const
{
    SetItemText(index, 1, CResultRows::SizeText(row));
    SetItemText(index, 2, row.checksum);
    SetItemText(index, 3, kavrin::StatusWord(row.status));
}

std::vector<int> CDragListCtrl::SelectedIndices() const
{
    std::vector<int> indices;
    // Starting from -1 finds the first selected row; -1 ends the loop, so no selection gives an
    // empty vector.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        indices.push_back(i);
    return indices;
}

void CDragListCtrl::SelectAll()
{
    // Index -1 sets the state on every item.
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}
