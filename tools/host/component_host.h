// The media locator component, as this tool hosts it: loaded and used the way any
// host does, through the library's exported entry points and ILocateMedia alone.
//
// Linux: libkorvane.so.1 (the library's soname) from beside this program, or else from
// the system's library path, loaded with dlopen; its class factory comes from
// DllGetClassObject.
// Windows: COM creates the component by its ProgID, "Brevant Korvane", from the
// korvane.dll that the class registry names (`korvane register` enters it).
#pragma once

#include <memory>
#include <string>

#include <korvane/korvane.h>

#include "platform/interface_ptr.h"

class ComponentHost {
public:
    ComponentHost();
    // Every locator object must have been released: the last release is when the
    // component saves the locations it was given.
    ~ComponentHost();
    ComponentHost(const ComponentHost &) = delete;
    ComponentHost &operator=(const ComponentHost &) = delete;

    // A new locator object; empty, with `problem` saying why in a line, when the
    // component cannot be had.
    InterfacePtr<ILocateMedia> CreateLocator(std::string &problem);

private:
    struct Loaded;
    std::unique_ptr<Loaded> m_loaded;
};

// Runs the self-registration of the library that this program hosts: its
// DllRegisterServer, or its DllUnregisterServer. The library's result; with `problem`
// set when the library or the entry point could not be had.
HRESULT RunSelfRegistration(bool registering, std::string &problem);
