// Entering the component in the class registry, and removing it again.
#pragma once

#include "platform/platform.h"

// Enters the class (through the class library's factory registration) and its threading
// model, "Both". S_OK, or SELFREG_E_CLASS when a key or value could not be written.
HRESULT RegisterKorvaneServer();

// Deletes the ProgID tree and the class tree. S_OK when both are gone (or were never
// there); a failure when one is still there.
HRESULT UnregisterKorvaneServer();
