/*
 * Enters the application object in the current module state and takes it out again on destruction.
 */
#include "platform/classlib/win_app.h"

CWinApp::CWinApp(LPCSTR /*appName*/) { AfxGetModuleState()->m_pCurrentWinApp = this; }

CWinApp::~CWinApp()
{
    // An application object constructed later may have taken the entry, which must then stay.
    if (m_pModuleState->m_pCurrentWinApp == this)
        m_pModuleState->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }
