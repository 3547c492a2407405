/*
 * Asks for one key with read access and ignores the outcome.
 */
#include "bench/support/fresh_registry.h"

#include "platform/platform.h"
#include "platform/registry_key.h"

void StartRegistryAfresh()
{
    RegistryKey key;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Receive());
}
