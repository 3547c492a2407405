#include "tests/tool/support/child_registry.h"

namespace {

// What the component and the tool remember for the user: the locations and the moves.
constexpr const char *kRememberedKeys[] = {"Software\\Brevant\\Shared Tools\\Korvane\\Locations",
                                           "Software\\Brevant\\Shared Tools\\Korvane\\Moves"};
// Wine's load order for the tool's own runs: the common dialog's stand-in beside the
// library first (tests/tool/dialog_stand_in), then Wine's. Other programs keep Wine's.
constexpr char kToolDllOverridesKey[] = "Software\\Wine\\AppDefaults\\korvane.exe\\DllOverrides";
constexpr char kStandInFirst[] = "native,builtin";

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
    else if (RegSetKeyValueA(HKEY_CURRENT_USER, kToolDllOverridesKey, "comdlg32", REG_SZ, kStandInFirst,
                             sizeof kStandInFirst) != ERROR_SUCCESS)
        m_problem = "cannot put the common dialog's stand-in first for the tool";
}

ChildRegistry::~ChildRegistry() { ClearRemembered(); }

std::string ChildRegistry::RefuseNewSubkeys(const std::string &path)
{
    // The folders above it stay lasting ones: a volatile Korvane key would refuse every
    // later test's keys below it.
    const std::string parent = path.substr(0, path.rfind('\\'));
    RegistryKey above, key;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, parent.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                        above.Receive(), nullptr) != ERROR_SUCCESS ||
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key.Receive(), &disposition) != ERROR_SUCCESS)
        return "cannot create " + path;
    if (disposition != REG_CREATED_NEW_KEY)
        return path + " existed already, as a lasting key";
    return {};
}
