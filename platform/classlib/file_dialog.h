// The class library's file dialog: a modal dialog in which the user picks one file.
#pragma once

#include <string>

#include "platform/file_dialog_request.h"
#include "platform/platform.h"

// The class library's window class. The system has no windows of its own: it passes no
// parent, and its dialogs have no owner window.
class CWnd;

// The dialog's settings that a caller may change between construction and DoModal, under
// the names of the class library's m_ofn member.
struct FileDialogSettings {
    // The window title; null gives the platform's own. The text must outlive DoModal.
    LPCSTR lpstrTitle = nullptr;
    // The OFN_ option flags, handed to the platform's dialog exactly as they are.
    DWORD Flags = 0;
    // The directory the dialog opens in; null lets the platform choose (see
    // FileDialogRequest::startDirectory). The text must outlive DoModal.
    LPCSTR lpstrInitialDir = nullptr;
};

class CFileDialog {
public:
    // `bOpenFileDialog`: TRUE for an open dialog, FALSE for a save dialog. `lpszDefExt`: the
    // extension added to a typed name without one (null: none). `lpszFileName`: the name in
    // the file-name field when the dialog opens (null: none). `dwFlags`: the OFN_ options.
    // `lpszFilter`: the file-type choices, "Text|*.txt;*.text|All|*.*||" (see
    // ParseDialogFilter; null: none). `pParentWnd`: unused; the dialog has no owner. The
    // texts are copied: they need not outlive the constructor.
    CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                CWnd *pParentWnd);
    virtual ~CFileDialog() = default;

    CFileDialog(const CFileDialog &) = delete;
    CFileDialog &operator=(const CFileDialog &) = delete;

    // Shows the dialog on the calling thread and waits until the user closes it. IDOK when
    // the user confirmed a file; IDCANCEL when they cancelled, and also when the dialog
    // could not be shown.
    virtual INT_PTR DoModal();

    // Whether DoModal can show a dialog now (PlatformFileDialogCanBeShown, or the test's
    // stand-in). When it cannot, DoModal answers IDCANCEL at once, and a caller spares
    // itself what it would prepare for the dialog.
    static bool CanBeShown();

    // The full path of the file picked, once DoModal has given IDOK; empty before.
    std::string GetPathName() const;

    FileDialogSettings m_ofn;

private:
    // Tests put a picker of their own in place of the platform's dialog through this
    // friend, declared in a header of the tests only, or have no dialog shown at all.
    friend class FileDialogTestHook;
    static FileDialogPicker s_testPicker;
    static bool s_bTestUnavailable;

    bool m_bOpenFileDialog;
    std::string m_defaultExtension;
    std::string m_fileName;
    std::string m_filter;
    std::string m_pathName;
};
