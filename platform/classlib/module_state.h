// Module state: which module's resources, factories and lock count are current.
//
// A library that serves objects switches the calling thread to its own module state on
// every way in (exported functions, interface methods) and back on every way out, so that
// string resources, the factory list and the server lock count resolve to this library
// whatever the host has current. The current state is per thread: a switch on one thread
// never affects another.
#pragma once

#include <atomic>

#include "platform/platform.h"

class COleObjectFactory;
class CWinApp;

struct AFX_MODULE_STATE {
    // The module itself (its HINSTANCE on Windows), set when the module starts.
    void *m_hCurrentInstanceHandle = nullptr;
    // The module whose resources (the string table) are looked up; null on Linux, where
    // the strings are compiled into the library.
    void *m_hCurrentResourceHandle = nullptr;
    // The server lock count: live objects plus host locks; the library may be unloaded
    // only when it is zero.
    std::atomic<LONG> m_nObjectCount{0};
    // The module's application object, set when it is constructed.
    CWinApp *m_pCurrentWinApp = nullptr;
    // The module's class factories, linked as they are constructed.
    COleObjectFactory *m_pFactoryList = nullptr;
};

// The calling thread's current module state. Before any switch, a thread runs in the
// host's state: a process-wide state that belongs to no library.
AFX_MODULE_STATE *AfxGetModuleState();

// Makes `state` current on the calling thread and returns the state it replaces.
AFX_MODULE_STATE *AfxSetModuleState(AFX_MODULE_STATE *state);

// The instance handle under which the current module's resources are found.
inline void *AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

// Switches the calling thread to a module state for one scope and restores the previous
// state on every way out, an exception's unwinding included.
class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE *state) : m_pPrevModuleState(AfxSetModuleState(state)) {}
    ~AFX_MAINTAIN_STATE() { AfxSetModuleState(m_pPrevModuleState); }
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE &) = delete;
    AFX_MAINTAIN_STATE &operator=(const AFX_MAINTAIN_STATE &) = delete;

private:
    AFX_MODULE_STATE *m_pPrevModuleState;
};

// The server lock count of the current module: one more / one less.
void AfxOleLockApp();
void AfxOleUnlockApp();
