// cKorvaneApp: the library's application object, one per module.
#pragma once

#include "platform/classlib/win_app.h"

class cKorvaneApp : public CWinApp {
public:
    cKorvaneApp() : CWinApp(nullptr) {}
    ~cKorvaneApp() override = default;

    // Makes the module's class factory available to DllGetClassObject. Never fails.
    BOOL InitInstance() override;
};
