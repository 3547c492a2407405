// Shows the locate dialog's file dialog for intro.avi, titled from the string table as the
// locator titles it, and reports what the user picked. A person (or the driver script)
// picks the file; the program exits with 0 when DoModal gave IDOK with the path named by
// KORVANE_E2E_PICKED, with 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classlib/file_dialog.h"
#include "classlib/format_string.h"
#include "resources/string_ids.h"
#include "support/test_module_state.h"

int main()
{
    const char *expected = std::getenv("KORVANE_E2E_PICKED");
    if (!expected) {
        std::fprintf(stderr, "KORVANE_E2E_PICKED is not set\n");
        return 2;
    }
    ScopedTestModuleState moduleState;
    std::string title;
    AfxFormatString2(title, IDS_LOCATE_TITLE, "Intro", "intro.avi");
    CFileDialog dialog(TRUE, nullptr, "intro.avi", OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "Video (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*||", nullptr);
    dialog.m_ofn.lpstrTitle = title.c_str();

    const INT_PTR result = dialog.DoModal();
    const std::string picked = dialog.GetPathName();
    std::printf("title \"%s\": DoModal gave %d, path \"%s\"\n", title.c_str(), static_cast<int>(result),
                picked.c_str());
    return result == IDOK && picked == expected ? 0 : 1;
}
