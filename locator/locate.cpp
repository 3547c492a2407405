#include <cstring>
#include <optional>
#include <string>

#include "platform/file_existence.h"
#include "platform/interface_ptr.h"
#include "locator/korvane_object.h"
#include "locator/media_path.h"
#include "store/location_store.h"
#include "store/shared_state_lock.h"

namespace {

// Whether a wide text and its terminator fit the host's result buffer.
bool FitsResult(WideStringView text) { return text.size() < KORVANE_RESULT_CAPACITY; }

// Copies `text` with its terminator into the host's buffer. The buffer may be the very
// one that holds `text` (hosts relink in place), hence the overlapping-safe move.
void CopyResult(WideStringView text, LPWSTR resultPath)
{
    std::memmove(resultPath, text.data(), text.size() * sizeof(WCHAR));
    resultPath[text.size()] = 0;
}

} // namespace

HRESULT cKorvane::Locate(LPCWSTR path, LPCWSTR category, LPCWSTR description, LPCWSTR filter, LPWSTR resultPath)
{
    // Keeps the object alive for the call, even when the host releases its last reference
    // from a message handler while the dialog runs. Declared before the lock, so that the
    // object outlives the lock's release.
    const auto reference = InterfacePtr<ILocateMedia>::NewReference(m_xLocateMedia);
    CSingleLock lock(&m_lock, true);

    if (!resultPath)
        return LOCATE_E_NOT_FOUND;

    // A path that has no exact narrow form counts as nothing there, and its file name is
    // not searched: a look-alike could name another file.
    const WideStringView widePath = WideView(path);
    std::string narrowPath;
    const bool pathExact = ConvertWideToNarrow(widePath, narrowPath);
    if (path && pathExact && !narrowPath.empty() && FitsResult(widePath) && FileExistence::Test(narrowPath.c_str())) {
        CopyResult(widePath, resultPath);
        return LOCATE_S_PATH_VALID;
    }

    // Not there as a path of this system: its file name is searched, read as the host wrote
    // it, which may have been on Windows.
    std::string directory, fileName;
    SplitMediaPath(narrowPath, directory, fileName, WrittenPathSyntax(narrowPath));

    // A category with no exact narrow form cannot be in the store: AddLocation refuses
    // such categories, and its search is the default category's alone, as a null
    // category's is.
    std::string narrowCategory;
    const bool categoryExact = ConvertWideToNarrow(WideView(category), narrowCategory);
    if (pathExact) {
        const std::optional<std::string_view> searched =
            category && categoryExact ? std::optional<std::string_view>(narrowCategory) : std::nullopt;
        std::optional<std::string> found;
        {
            SharedStateLock shared;
            found = g_locationStore.SearchLocations(fileName, searched);
        }
        if (found) {
            WideString wideFound;
            ConvertNarrowToWide(*found, wideFound);
            CopyResult(wideFound, resultPath);
            return LOCATE_S_FOUND;
        }
    }

    std::string narrowFilter, narrowDescription;
    ConvertWideToNarrow(WideView(filter), narrowFilter);
    ConvertWideToNarrow(WideView(description), narrowDescription);
    std::string picked;
    if (!ShowLocateDialog(fileName, pathExact ? directory : std::string(),
                          categoryExact ? std::optional<std::string>(narrowCategory) : std::nullopt, narrowFilter,
                          narrowDescription, picked))
        return LOCATE_E_NOT_FOUND;

    HRESULT result = LOCATE_S_USER_LOCATED;
    WideString widePicked;
    ConvertNarrowToWide(picked, widePicked);
    if (FitsResult(widePicked))
        CopyResult(widePicked, resultPath);
    else
        result = LOCATE_E_NOT_FOUND;
    if (!FileExistence::Test(picked.c_str()))
        result = LOCATE_E_NOT_FOUND;

    // The picked directory is remembered even when the answer is not usable, so that the
    // next search looks there; through the object's own interface, as any caller would.
    std::string pickedDirectory, pickedName;
    SplitMediaPath(picked, pickedDirectory, pickedName, kNativePathSyntax);
    WideString wideDirectory;
    ConvertNarrowToWide(pickedDirectory, wideDirectory);
    static_cast<ILocateMedia &>(m_xLocateMedia).AddLocation(wideDirectory.c_str(), category);
    return result;
}
