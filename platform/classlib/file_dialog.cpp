/*
 * Runs a modal file dialog and keeps the path it gave. The constructor and m_ofn gather the
 * settings, DoModal copies them into a request for the test picker or the platform's dialog, and
 * GetPathName reads the result afterwards. The static test members affect every dialog in the
 * process.
 */
#include "platform/classlib/file_dialog.h"

#include <exception>

FileDialogPicker CFileDialog::s_testPicker;
bool CFileDialog::s_bTestUnavailable = false;

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd * /*pParentWnd*/)
    : m_bOpenFileDialog(bOpenFileDialog != FALSE),
      m_defaultExtension(lpszDefExt ? lpszDefExt : ""),
      m_fileName(lpszFileName ? lpszFileName : ""),
      m_filter(lpszFilter ? lpszFilter : "")
{
    m_ofn.Flags = dwFlags;
}

bool CFileDialog::CanBeShown()
{
    if (s_bTestUnavailable)
        return false;
    // A set picker stands in for the dialog, so the platform is not asked.
    return s_testPicker || PlatformFileDialogCanBeShown();
}

INT_PTR CFileDialog::DoModal()
{
    if (s_bTestUnavailable)
        return IDCANCEL;
    try {
        FileDialogRequest request;
        request.openFileDialog = m_bOpenFileDialog;
        // m_ofn holds bare pointers: the caller's title and directory texts must stay alive until
        // they are copied here. Null becomes an empty text.
        request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
        request.initialFileName = m_fileName;
        request.startDirectory = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
        request.defaultExtension = m_defaultExtension;
        request.flags = m_ofn.Flags;
        request.filters = ParseDialogFilter(m_filter);

        std::string picked;
        const FileDialogOutcome outcome =
            s_testPicker ? s_testPicker(request, picked) : ShowPlatformFileDialog(request, picked);
        if (outcome != FileDialogOutcome::Picked) {
            return IDCANCEL;
        }
        // Reached only on a pick, so a cancelled or failed run leaves the earlier m_pathName in
        // place.
        m_pathName = std::move(picked);
        return IDOK;
    } catch (const std::exception &) {
        // A dialog that could not even be prepared (no memory for its texts) has failed,
        // which its caller hears as any other dialog that ended without a file.
        return IDCANCEL;
    }
}

std::string CFileDialog::GetPathName() const { return m_pathName; }
