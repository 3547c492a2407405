// cKorvane: the media locator object, the one component the library serves.
//
// Hosts reach it only through ILocateMedia. All objects of the process share the one
// location store; the first object to live fills it from the registry, and the last one
// to go writes it back and empties it.
#pragma once

#include <optional>
#include <string>

#include "platform/classlib/cmd_target.h"
#include "platform/classlib/sync.h"
#include "platform/platform.h"
#include "store/shared_state_lock.h"

class cKorvane : public CCmdTarget {
public:
    static const CRuntimeClass classcKorvane;
    // The runtime class's creation function: a new object holding one reference, or null
    // when there is no memory for it.
    static CObject *CreateObject();

    const CRuntimeClass *GetRuntimeClass() const override;
    ~cKorvane() override;
    cKorvane(const cKorvane &) = delete;
    cKorvane &operator=(const cKorvane &) = delete;

    // The number of live objects in the process.
    static LONG s_nObjectCount KORVANE_GUARDED_BY(g_sharedStateMutex);

protected:
    cKorvane();
    const AFX_INTERFACEMAP *GetInterfaceMap() const override;

private:
    // The interface part: ILocateMedia, embedded in the object. Its methods run in the
    // object's module state and forward to the object.
    class XLocateMedia final : public CInterfacePart<cKorvane, ILocateMedia> {
    public:
        using CInterfacePart::CInterfacePart;
        HRESULT STDMETHODCALLTYPE Locate(LPCWSTR path, DWORD reserved, LPCWSTR category, LPCWSTR description,
                                         LPCWSTR filter, LPWSTR resultPath) override;
        HRESULT STDMETHODCALLTYPE AddLocation(LPCWSTR directory, LPCWSTR category) override;
    };

    HRESULT AddLocation(LPCWSTR directory, LPCWSTR category);
    HRESULT Locate(LPCWSTR path, LPCWSTR category, LPCWSTR description, LPCWSTR filter, LPWSTR resultPath);

    // Asks the user for the file in a modal file-open dialog titled after the description
    // and the file name, opened in the nearest existing directory of `staleDirectory` (the
    // missing file's), else in the newest existing location of `category` (none: no
    // category can hold the file). True, with the full path of the picked file in
    // `pickedPath`, when the user confirmed one that has an exact wide form; false
    // (pickedPath untouched) on cancel or failure. Takes the SharedStateLock, never across
    // the dialog.
    static bool ShowLocateDialog(const std::string &fileName, const std::string &staleDirectory,
                                 const std::optional<std::string> &category, const std::string &filter,
                                 const std::string &description, std::string &pickedPath)
        KORVANE_EXCLUDES(g_sharedStateMutex);

    static const AFX_INTERFACEMAP_ENTRY s_interfaceEntries[];
    static const AFX_INTERFACEMAP s_interfaceMap;

    // Serialises this object's constructor, destructor and operations; re-entrant, since
    // Locate records a picked directory through the object's own interface.
    CCriticalSection m_lock;
    XLocateMedia m_xLocateMedia{*this};
};
