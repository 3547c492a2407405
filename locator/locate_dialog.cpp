#include "classlib/file_dialog.h"
#include "classlib/format_string.h"
#include "locator/korvane_object.h"
#include "resources/string_ids.h"

bool cKorvane::ShowLocateDialog(const std::string &fileName, const std::string &filter, const std::string &description,
                                std::string &pickedPath)
{
    // Only an existing file in an existing directory can be confirmed; no extension is
    // added to a typed name, and the dialog has no owner window.
    CFileDialog dialog(TRUE, nullptr, fileName.c_str(), OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter.c_str(),
                       nullptr);
    std::string title;
    if (!description.empty())
        AfxFormatString2(title, IDS_LOCATE_TITLE, description.c_str(), fileName.c_str());
    else
        AfxFormatString1(title, IDS_LOCATE_MEDIA_TITLE, fileName.c_str());
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK)
        return false;
    pickedPath = dialog.GetPathName();
    return true;
}
