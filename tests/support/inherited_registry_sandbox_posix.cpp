/*
 * Reports success at once, since the inherited environment is enough.
 */
#include "tests/support/inherited_registry_sandbox.h"

bool EnterInheritedRegistrySandbox() { return true; }
