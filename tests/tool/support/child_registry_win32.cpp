#include "tests/tool/support/child_registry.h"

namespace {

constexpr char kLocationsKey[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

bool ClearLocations()
{
    const LONG result = RegDeleteTreeA(HKEY_CURRENT_USER, kLocationsKey);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

} // namespace

ChildRegistry::ChildRegistry()
{
    if (!ClearLocations())
        m_problem = "cannot clear the current user's remembered locations";
}

ChildRegistry::~ChildRegistry() { ClearLocations(); }
