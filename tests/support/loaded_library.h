// The real library, loaded the way a host loads it, with its entry points looked up by
// name.
#pragma once

#include <string>

#include "platform/platform.h"

class LoadedLibrary {
public:
    using GetClassObjectFunction = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, LPVOID *);
    using PlainEntryFunction = HRESULT(STDAPICALLTYPE *)();

    // Loads the library at `path`; Loaded() tells whether that worked.
    explicit LoadedLibrary(const std::string &path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    // The full path of the loaded file, as the platform names it.
    std::string ModulePath() const;
    // The entry point of that name, or null.
    void *Entry(const char *name) const;

    GetClassObjectFunction DllGetClassObject() const
    {
        return reinterpret_cast<GetClassObjectFunction>(Entry("DllGetClassObject"));
    }
    PlainEntryFunction DllCanUnloadNow() const
    {
        return reinterpret_cast<PlainEntryFunction>(Entry("DllCanUnloadNow"));
    }
    PlainEntryFunction DllRegisterServer() const
    {
        return reinterpret_cast<PlainEntryFunction>(Entry("DllRegisterServer"));
    }
    PlainEntryFunction DllUnregisterServer() const
    {
        return reinterpret_cast<PlainEntryFunction>(Entry("DllUnregisterServer"));
    }

private:
    void *m_handle;
};
