// The common file dialog's call for one request: its OPENFILENAMEA and the buffers that it
// points into, prepared apart from the call so that tests can read what the dialog is
// given without showing it.
#pragma once

#include <string>
#include <vector>

#include "platform/file_dialog_request.h"

// The filter in the common dialog's form: each display text and each pattern list (its
// patterns joined by ';') ended by a zero, and the whole by a second zero. Empty when there
// are no choices: the dialog is then given no filter at all.
std::string ToCommonDialogFilter(const std::vector<FileTypeFilter> &filters);

class CommonDialogCall {
public:
    // The dialog has no owner window, opens in the request's start directory (none: where
    // the system chooses), and takes the request's flags exactly. An initial file name that does not fit the file
    // buffer with its terminator leaves the file-name field empty: a cut name would name another file.
    explicit CommonDialogCall(const FileDialogRequest &request);
    ~CommonDialogCall() = default;

    // The parameters point into this object, which therefore stays where it is.
    CommonDialogCall(const CommonDialogCall &) = delete;
    CommonDialogCall &operator=(const CommonDialogCall &) = delete;

    OPENFILENAMEA &Parameters() { return m_ofn; }
    const OPENFILENAMEA &Parameters() const { return m_ofn; }

    // The text of the file buffer: after a confirmed dialog, the full path picked.
    std::string FileBufferText() const;

private:
    std::string m_filter;
    std::string m_title;
    std::string m_startDirectory;
    std::string m_defaultExtension;
    char m_file[MAX_PATH] = {};
    OPENFILENAMEA m_ofn = {};
};
