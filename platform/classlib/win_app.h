// CWinApp: the module's application object. Constructing it makes it the current
// module's application; the module start-up calls InitInstance, and the shutdown
// ExitInstance.
#pragma once

#include "platform/classlib/cmd_target.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp &) = delete;
    CWinApp &operator=(const CWinApp &) = delete;

    // Called once the module is initialised; FALSE makes the load fail.
    virtual BOOL InitInstance();
    // Called when the module shuts down, before its objects are destroyed.
    virtual int ExitInstance();

protected:
    // The module owns its application object.
    void OnFinalRelease() override {}
};

// The current module's application object, or null.
inline CWinApp *AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
