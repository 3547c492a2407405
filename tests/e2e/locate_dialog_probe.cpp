// A host that relinks one missing file through the user: it loads the real library, asks
// Locate for .../gone/intro.avi, and a person (or the driver script) picks the file in the
// locate dialog. It then asks again, and the remembered directory must answer without a
// dialog. Exits 0 when both answers are right, with 1 otherwise.
//
// usage: locate_dialog_probe LIBRARY [--multithreaded | --cancel]
//   --multithreaded: make the calls on a thread of the multithreaded apartment (Windows)
//   --cancel: the user cancels the dialog instead; the one answer must be "not found",
//             with the host's buffer untouched
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/com_apartment.h"
#include "tests/support/loaded_library.h"
#include "tests/support/registry_sandbox.h"
#include "platform/text_conversion.h"

namespace {

WideString Wide(const std::string &narrow)
{
    WideString wide;
    ConvertNarrowToWide(narrow, wide);
    return wide;
}

std::string Narrow(LPCWSTR wide)
{
    std::string narrow;
    ConvertWideToNarrow(WideView(wide), narrow);
    return narrow;
}

const char *Outcome(HRESULT result)
{
    switch (result) {
    case LOCATE_S_PATH_VALID: return "valid";
    case LOCATE_S_FOUND: return "found";
    case LOCATE_S_USER_LOCATED: return "user-located";
    case LOCATE_E_NOT_FOUND: return "not-found";
    default: return "unexpected";
    }
}

int RelinkThroughTheUser(const LoadedLibrary &library, const std::string &expected, bool cancel)
{
    IClassFactory *factory = nullptr;
    if (library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)) != S_OK)
        return std::fprintf(stderr, "no class factory\n"), 1;
    ILocateMedia *locator = nullptr;
    const HRESULT created = factory->CreateInstance(nullptr, IID_ILocateMedia, reinterpret_cast<void **>(&locator));
    factory->Release();
    if (created != S_OK)
        return std::fprintf(stderr, "no locator\n"), 1;

    // The stale path lies where the picked file is not; only its name is shared.
    const std::string directory = expected.substr(0, expected.size() - std::strlen("intro.avi"));
    const WideString stale = Wide(directory + "gone" + directory.back() + "intro.avi");
    const WideString category = Wide("E2E"), description = Wide("Intro"),
                     filter = Wide("Video (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*||");
    WCHAR result[KORVANE_RESULT_CAPACITY] = {};

    const HRESULT asked =
        locator->Locate(stale.c_str(), 0, category.c_str(), description.c_str(), filter.c_str(), result);
    const std::string picked = Narrow(result);
    std::printf("first Locate: %s, \"%s\"\n", Outcome(asked), picked.c_str());
    if (cancel) {
        locator->Release();
        return asked == LOCATE_E_NOT_FOUND && picked.empty() ? 0 : 1;
    }
    // The dialog stays shut this time: the directory picked is now remembered.
    result[0] = 0;
    const HRESULT remembered =
        locator->Locate(stale.c_str(), 0, category.c_str(), description.c_str(), filter.c_str(), result);
    const std::string found = Narrow(result);
    std::printf("second Locate: %s, \"%s\"\n", Outcome(remembered), found.c_str());
    locator->Release();
    return asked == LOCATE_S_USER_LOCATED && picked == expected && remembered == LOCATE_S_FOUND && found == expected
               ? 0
               : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const char *expected = std::getenv("KORVANE_E2E_PICKED");
    if (argc < 2 || !expected) {
        std::fprintf(stderr,
                     "usage: KORVANE_E2E_PICKED=PATH locate_dialog_probe LIBRARY [--multithreaded | --cancel]\n");
        return 2;
    }
    const bool multithreaded = argc > 2 && std::strcmp(argv[2], "--multithreaded") == 0;
    const bool cancel = argc > 2 && std::strcmp(argv[2], "--cancel") == 0;
    RegistrySandbox sandbox; // the user's own remembered locations stay as they are
    if (!sandbox.Problem().empty())
        return std::fprintf(stderr, "no registry sandbox: %s\n", sandbox.Problem().c_str()), 1;
    LoadedLibrary library(argv[1]);
    if (!library.Loaded())
        return std::fprintf(stderr, "cannot load %s\n", argv[1]), 1;

    int status = 1;
    std::thread caller([&] {
        ScopedComApartment apartment(multithreaded);
        status = RelinkThroughTheUser(library, expected, cancel);
    });
    caller.join();
    return status;
}
