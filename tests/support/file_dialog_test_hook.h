// Puts a picker of the test's own in place of the platform's file dialog, for one scope.
//
// Every CFileDialog::DoModal while the hook lives calls `picker` with what it would show
// (title, initial file name, flags, file-type choices) instead of showing a window; a hook
// made with NoDialog has no dialog shown at all, as on a system without a display. Hooks
// nest: the end of one puts back the picker it replaced. Only tests reach this: the
// system's code has no way to replace its dialog.
#pragma once

#include <utility>

#include "platform/classlib/file_dialog.h"

class FileDialogTestHook {
public:
    struct NoDialog {};

    explicit FileDialogTestHook(FileDialogPicker picker)
        : m_previous(std::exchange(CFileDialog::s_testPicker, std::move(picker))),
          m_previousUnavailable(std::exchange(CFileDialog::s_bTestUnavailable, false))
    {
    }
    explicit FileDialogTestHook(NoDialog)
        : m_previous(std::exchange(CFileDialog::s_testPicker, FileDialogPicker())),
          m_previousUnavailable(std::exchange(CFileDialog::s_bTestUnavailable, true))
    {
    }
    ~FileDialogTestHook()
    {
        CFileDialog::s_testPicker = std::move(m_previous);
        CFileDialog::s_bTestUnavailable = m_previousUnavailable;
    }

    FileDialogTestHook(const FileDialogTestHook &) = delete;
    FileDialogTestHook &operator=(const FileDialogTestHook &) = delete;

private:
    FileDialogPicker m_previous;
    bool m_previousUnavailable;
};
