#include "locator/korvane_object.h"

// The file-open dialog lands next; until then the user is never asked.
bool cKorvane::ShowLocateDialog(const std::string &, const std::string &, const std::string &, std::string &)
{
    return false;
}
