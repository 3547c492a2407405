/*
 * Registers the class factories when ModuleStartup runs, after g_korvaneFactory is constructed.
 */
#include "server/korvane_app.h"

#include "platform/classlib/ole_object_factory.h"

BOOL cKorvaneApp::InitInstance()
{
    COleObjectFactory::RegisterAll();
    return TRUE;
}
