#include <string>

#include "locator/korvane_object.h"
#include "store/location_store.h"
#include "store/location_persistence.h"
#include "store/shared_state_lock.h"

HRESULT cKorvane::AddLocation(LPCWSTR directory, LPCWSTR category)
{
    CSingleLock lock(&m_lock, true);

    std::string narrowDirectory;
    const bool directoryExact = ConvertWideToNarrow(WideView(directory), narrowDirectory);
    if (narrowDirectory.empty())
        return S_OK;

    // A location or category that is not exactly the host's text would point elsewhere,
    // or be lost at the next load: it is refused, not stored in a look-alike form.
    std::string narrowCategory;
    if (!directoryExact || !ConvertWideToNarrow(WideView(category), narrowCategory))
        return S_FALSE;
    // A category is saved as a registry key path; one the registry would fold into another
    // key, or refuse, would come back as something else or not at all.
    if (!IsStorableCategory(narrowCategory))
        return S_FALSE;

    SharedStateLock shared;
    LocationList *list = g_locationStore.GetOrCreateList(narrowCategory);
    if (!list)
        return S_FALSE;
    if (g_locationStore.AppendLocation(*list, narrowDirectory) == LocationStore::AppendResult::OutOfMemory)
        return S_FALSE;
    return S_OK;
}
