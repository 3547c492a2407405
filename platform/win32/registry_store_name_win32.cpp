/*
 * Names the store as a phrase that fits inside a sentence.
 */
#include "platform/registry_store_name.h"

std::string RegistryStoreName() { return "the registry of the current user (HKEY_CURRENT_USER)"; }
