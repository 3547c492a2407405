#include "fresh_registry.h"

#include "platform.h"
#include "registry_key.h"

void StartRegistryAfresh()
{
    RegistryKey key;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Receive());
}
