#include <optional>
#include <string_view>

#include "platform/classlib/file_dialog.h"
#include "platform/classlib/format_string.h"
#include "platform/file_existence.h"
#include "locator/korvane_object.h"
#include "locator/media_path.h"
#include "resources/string_ids.h"
#include "store/location_store.h"
#include "store/shared_state_lock.h"

namespace {

// Whether `directory` (without trailing separators) is a root: a root is no place near
// anything, and the dialog's own start serves better.
bool IsRoot(std::string_view directory)
{
    return directory.empty() || (kNativePathSyntax.driveLetters && directory.size() == 2 && directory[1] == ':');
}

// The directory itself when it still exists, else its nearest ancestor that does; empty
// when only a root is left.
std::string NearestExistingAncestor(std::string directory)
{
    while (true) {
        while (!directory.empty() && kNativePathSyntax.separators.find(directory.back()) != std::string_view::npos)
            directory.pop_back();
        if (IsRoot(directory))
            return {};
        if (FileExistence::Test(directory.c_str()))
            return directory;
        std::string parent, name;
        SplitMediaPath(directory, parent, name, kNativePathSyntax);
        if (parent.empty())
            return {};
        directory = std::move(parent);
    }
}

// The newest of the category's remembered locations that exists now; empty when none does.
std::string NewestExistingLocation(const std::string &category)
{
    SharedStateLock shared;
    const LocationList *list = g_locationStore.FindList(category);
    for (size_t index = list ? list->size() : 0; index > 0; --index) {
        std::string location((*list)[index - 1]);
        if (!location.empty() && FileExistence::Test(location.c_str()))
            return location;
    }
    return {};
}

} // namespace

bool cKorvane::ShowLocateDialog(const std::string &fileName, const std::string &staleDirectory,
                                const std::optional<std::string> &category, const std::string &filter,
                                const std::string &description, std::string &pickedPath)
{
    // Where no dialog can be shown, its start directory is not looked for: on a slow share
    // each of those tests costs as much as the search's own.
    if (!CFileDialog::CanBeShown())
        return false;

    // Only an existing file in an existing directory can be confirmed; no extension is
    // added to a typed name, and the dialog has no owner window.
    CFileDialog dialog(TRUE, nullptr, fileName.c_str(), OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter.c_str(), nullptr);
    std::string title;
    if (!description.empty())
        AfxFormatString2(title, IDS_LOCATE_TITLE, description.c_str(), fileName.c_str());
    else
        AfxFormatString1(title, IDS_LOCATE_MEDIA_TITLE, fileName.c_str());
    dialog.m_ofn.lpstrTitle = title.c_str();

    // The user looks for the file near where it was, else where the media of its kind were
    // found last.
    std::string start = NearestExistingAncestor(staleDirectory);
    if (start.empty() && category)
        start = NewestExistingLocation(*category);
    dialog.m_ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();

    if (dialog.DoModal() != IDOK)
        return false;
    // A name that has no exact wide form cannot be handed to the host: its look-alike
    // could name another file, or none.
    WideString wide;
    if (!ConvertNarrowToWide(dialog.GetPathName(), wide))
        return false;
    pickedPath = dialog.GetPathName();
    return true;
}
