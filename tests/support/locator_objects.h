// Creating locator objects in the test process the way the class factory does: in the
// library's module state, through the runtime class, handing out ILocateMedia.
#pragma once

#include <string>

#include "platform/interface_ptr.h"
#include "locator/korvane_object.h"
#include "server/korvane_module.h"
#include "store/location_store.h"
#include "store/shared_state_lock.h"

// A new locator object's interface, holding one reference.
inline ILocateMedia *CreateLocator()
{
    AFX_MAINTAIN_STATE state(KorvaneModuleState());
    auto *object = static_cast<CCmdTarget *>(cKorvane::classcKorvane.CreateObject());
    if (!object)
        return nullptr;
    void *part = nullptr;
    object->ExternalQueryInterface(IID_ILocateMedia, &part);
    object->ExternalRelease();
    return static_cast<ILocateMedia *>(part);
}

// Narrow test text as the interface's wide text (ASCII only).
inline WideString Wide(std::string_view text) { return WideString(text.begin(), text.end()); }

// The store's locations for a category, oldest first, read under the shared lock.
inline std::vector<std::string> StoredLocations(const std::string &category)
{
    SharedStateLock shared;
    std::vector<std::string> locations;
    if (const LocationList *list = g_locationStore.FindList(category))
        for (size_t i = 0; i < list->size(); ++i)
            locations.emplace_back((*list)[i]);
    return locations;
}

inline bool StoreHasCategory(const std::string &category)
{
    SharedStateLock shared;
    return g_locationStore.FindList(category) != nullptr;
}

inline LONG LiveObjectCount()
{
    SharedStateLock shared;
    return cKorvane::s_nObjectCount;
}
