/*
 * Turns a file dialog request into the structure and buffers that the Windows common dialog takes,
 * and reads the picked path back out. The request's texts are copied into members first, then the
 * structure is pointed at those copies.
 */
#include "platform/win32/common_dialog_call.h"

#include <cstring>

std::string ToCommonDialogFilter(const std::vector<FileTypeFilter> &filters)
{
    std::string converted;
    for (const FileTypeFilter &filter : filters) {
        converted += filter.display;
        converted += '\0';
        // Text with *.txt and *.log becomes `Text\0*.txt;*.log\0`, and the last choice is followed
        // by one more zero.
        for (size_t i = 0; i < filter.patterns.size(); ++i) {
            if (i > 0) {
                converted += ';';
            }
            converted += filter.patterns[i];
        }
        converted += '\0';
    }
    if (!converted.empty()) {
        converted += '\0';
    }
    return converted;
}

CommonDialogCall::CommonDialogCall(const FileDialogRequest &request)
    : m_filter(ToCommonDialogFilter(request.filters)),
      m_title(request.title),
      m_startDirectory(request.startDirectory),
      m_defaultExtension(request.defaultExtension)
{
    // Strictly less, so that the terminator fits too; otherwise the buffer keeps its initial
    // zeros.
    if (request.initialFileName.size() < sizeof(m_file)) {
        std::memcpy(m_file, request.initialFileName.c_str(), request.initialFileName.size() + 1);
    }
    m_ofn.lStructSize = sizeof(OPENFILENAMEA);
    m_ofn.hwndOwner = nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.lpstrFile = m_file;
    m_ofn.nMaxFile = sizeof(m_file);
    m_ofn.lpstrInitialDir = m_startDirectory.empty() ? nullptr : m_startDirectory.c_str();
    m_ofn.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
    m_ofn.Flags = request.flags;
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
}

// The length is bounded, so a buffer without a terminator is not read past its end.
std::string CommonDialogCall::FileBufferText() const { return std::string(m_file, strnlen(m_file, sizeof(m_file))); }
