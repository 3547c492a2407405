/*
 * Keeps one current-state pointer per thread and falls back to a shared host state while that
 * pointer is null.
 */
#include "platform/classlib/module_state.h"

namespace {

AFX_MODULE_STATE &HostModuleState()
{
    static AFX_MODULE_STATE state;
    return state;
}

thread_local AFX_MODULE_STATE *t_currentModuleState = nullptr;

} // namespace

AFX_MODULE_STATE *AfxGetModuleState() { return t_currentModuleState ? t_currentModuleState : &HostModuleState(); }

AFX_MODULE_STATE *AfxSetModuleState(AFX_MODULE_STATE *state)
{
    // Never null: a first switch returns the host state, which can be passed back later.
    AFX_MODULE_STATE *previous = AfxGetModuleState();
    t_currentModuleState = state;
    return previous;
}

void AfxOleLockApp() { ++AfxGetModuleState()->m_nObjectCount; }

void AfxOleUnlockApp() { --AfxGetModuleState()->m_nObjectCount; }
