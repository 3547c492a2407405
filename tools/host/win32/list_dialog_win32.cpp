// The list as a dialog box of the tool's own, its template built in memory: the question
// above a list box of the rows, each row's item and what tells it apart split by a tab,
// and OK and Cancel. A double click on a row takes it. The run's interruption closes the
// dialog as it closes the locate dialog (a window of class #32770 of the run's thread),
// which reads as a cancel.
#include "tools/host/list_dialog.h"

#include <windows.h>

#include <vector>

#include "tools/host/quoted_text.h"

namespace {

constexpr WORD kTextId = 100;
constexpr WORD kListId = 101;

// The template's words, each item aligned as DialogBoxIndirect wants it.
class DialogTemplate {
public:
    void Word(WORD word) { m_words.push_back(word); }
    void Double(DWORD value)
    {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const wchar_t *text)
    {
        for (; *text; ++text)
            Word(static_cast<WORD>(*text));
        Word(0);
    }
    void AlignToDouble()
    {
        if (m_words.size() % 2 != 0)
            Word(0);
    }
    // One control: its class by the system's atom (0x0080 button, 0x0082 static, 0x0083
    // list box), its text set later.
    void Control(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const wchar_t *text)
    {
        AlignToDouble();
        Double(style | WS_CHILD | WS_VISIBLE);
        Double(0);
        for (const short value : {x, y, cx, cy})
            Word(static_cast<WORD>(value));
        Word(id);
        Word(0xFFFF);
        Word(classAtom);
        Text(text);
        Word(0); // no creation data
    }
    // The count of controls, the template's fifth word.
    void SetControlCount(WORD count) { m_words[4] = count; }
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(m_words.data()); }

private:
    std::vector<WORD> m_words;
};

DialogTemplate ListTemplate()
{
    DialogTemplate dialog;
    dialog.Double(DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_SHELLFONT | DS_SETFOREGROUND | WS_POPUP | WS_CAPTION |
                  WS_SYSMENU);
    dialog.Double(0);
    dialog.Word(0); // the count of controls, set below
    // Where it is (centred) and its size.
    dialog.Word(0);
    dialog.Word(0);
    dialog.Word(320);
    dialog.Word(190);
    dialog.Word(0);   // no menu
    dialog.Word(0);   // the system's dialog class
    dialog.Text(L""); // the title, set when the dialog opens
    dialog.Word(8);   // point size
    dialog.Text(L"MS Shell Dlg");
    dialog.Control(SS_LEFT | SS_NOPREFIX, 8, 8, 304, 36, kTextId, 0x0082, L"");
    dialog.Control(LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                       WS_TABSTOP,
                   8, 48, 304, 114, kListId, 0x0083, L"");
    dialog.Control(BS_DEFPUSHBUTTON | WS_TABSTOP, 204, 168, 50, 14, IDOK, 0x0080, L"OK");
    dialog.Control(BS_PUSHBUTTON | WS_TABSTOP, 262, 168, 50, 14, IDCANCEL, 0x0080, L"Cancel");
    dialog.SetControlCount(4);
    return dialog;
}

struct OpenDialog {
    const ListDialogQuestion *question;
    std::optional<size_t> chosen;
};

INT_PTR CALLBACK ListDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        const ListDialogQuestion &question = *reinterpret_cast<OpenDialog *>(lParam)->question;
        SetWindowTextA(window, EscapedControls(question.title).c_str());
        SetDlgItemTextA(window, kTextId, EscapedControls(question.text).c_str());
        // Names keep their tabs escaped: the one tab of a row is the column's.
        for (const ListDialogQuestion::Row &row : question.rows) {
            const std::string line = EscapedControls(row.item) + "\t" + EscapedControls(row.described);
            SendDlgItemMessageA(window, kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        SendDlgItemMessageA(window, kListId, LB_SETHORIZONTALEXTENT, 2000, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        auto *open = reinterpret_cast<OpenDialog *>(GetWindowLongPtrA(window, DWLP_USER));
        const WORD id = LOWORD(wParam);
        const bool doubleClicked = id == kListId && HIWORD(wParam) == LBN_DBLCLK;
        if (id == IDOK || doubleClicked) {
            const LRESULT selected = SendDlgItemMessageA(window, kListId, LB_GETCURSEL, 0, 0);
            if (selected != LB_ERR)
                open->chosen = static_cast<size_t>(selected);
            EndDialog(window, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(window, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

} // namespace

ListDialogAnswer ShowListDialog(const ListDialogQuestion &question)
{
    const DialogTemplate dialog = ListTemplate();
    OpenDialog open{&question, std::nullopt};
    const INT_PTR ended = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog.Get(), nullptr, ListDialogProcedure,
                                                  reinterpret_cast<LPARAM>(&open));
    if (ended == IDOK) {
        if (open.chosen && *open.chosen >= question.rows.size())
            open.chosen.reset();
        return {ListDialogAnswer::End::Confirmed, open.chosen};
    }
    if (ended == IDCANCEL)
        return {ListDialogAnswer::End::Cancelled, std::nullopt};
    return {};
}
