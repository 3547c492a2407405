#include "tests/tool/support/child_registry.h"

namespace {

constexpr char kLocationsKey[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";
// Wine's load order for the tool's own runs: the common dialog's stand-in beside the
// library first (tests/tool/dialog_stand_in), then Wine's. Other programs keep Wine's.
constexpr char kToolDllOverridesKey[] = "Software\\Wine\\AppDefaults\\korvane.exe\\DllOverrides";
constexpr char kStandInFirst[] = "native,builtin";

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
    else if (RegSetKeyValueA(HKEY_CURRENT_USER, kToolDllOverridesKey, "comdlg32", REG_SZ, kStandInFirst,
                             sizeof kStandInFirst) != ERROR_SUCCESS)
        m_problem = "cannot put the common dialog's stand-in first for the tool";
}

ChildRegistry::~ChildRegistry() { ClearLocations(); }
