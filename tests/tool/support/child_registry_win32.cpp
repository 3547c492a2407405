#include "tests/tool/support/child_registry.h"

namespace {

// What the component and the tool remember for the user: the locations and the moves.
constexpr const char *kRememberedKeys[] = {"Software\\Brevant\\Shared Tools\\Korvane\\Locations",
                                           "Software\\Brevant\\Shared Tools\\Korvane\\Moves"};

bool ClearRemembered()
{
    bool cleared = true;
    for (const char *key : kRememberedKeys) {
        const LONG result = RegDeleteTreeA(HKEY_CURRENT_USER, key);
        cleared = cleared && (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND);
    }
    return cleared;
}

} // namespace

ChildRegistry::ChildRegistry()
{
    if (!ClearRemembered())
        m_problem = "cannot clear what the current user's registry remembers of korvane";
}

ChildRegistry::~ChildRegistry() { ClearRemembered(); }
