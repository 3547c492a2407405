// A host of the component written the way Windows hosts are: COM finds the server through
// its registration, by ProgID; nothing here knows where the library lies.
//
// usage: com_client apartment|multithreaded CATEGORY MISSING_PATH EXPECTED_PATH [DIRECTORY]
//
// Joins COM with the given threading model, creates a locator object, adds DIRECTORY as a
// location of CATEGORY when it is given, and asks Locate for MISSING_PATH, which must come
// back LOCATE_S_FOUND as EXPECTED_PATH. Then it releases the object and has COM unload
// the library while COM stays initialised. Exits 0 when every step went as expected,
// 1 otherwise, with each failed step on the standard error.
#include <korvane/korvane.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Fail(const char *step, HRESULT result)
{
    std::fprintf(stderr, "%s: 0x%08lX\n", step, static_cast<unsigned long>(result));
    return 1;
}

int Fail(const char *step)
{
    std::fprintf(stderr, "%s\n", step);
    return 1;
}

bool LibraryLoaded() { return GetModuleHandleA("korvane.dll") != nullptr; }

// Creates the object as hosts do, uses it, and releases it; the library stays loaded.
int UseLocator(LPCWSTR category, LPCWSTR missingPath, LPCWSTR expectedPath, LPCWSTR directory)
{
    CLSID classId{};
    HRESULT result = CLSIDFromProgID(L"" KORVANE_PROGID, &classId);
    if (FAILED(result))
        return Fail("CLSIDFromProgID", result);
    if (!IsEqualCLSID(classId, CLSID_Korvane))
        return Fail("CLSIDFromProgID gave another class");

    ILocateMedia *locator = nullptr;
    result =
        CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_ILocateMedia, reinterpret_cast<void **>(&locator));
    if (FAILED(result))
        return Fail("CoCreateInstance", result);
    if (!LibraryLoaded())
        return Fail("the object does not come from korvane.dll in this process");

    int status = 0;
    if (directory) {
        result = locator->AddLocation(directory, category);
        if (result != S_OK)
            status = Fail("AddLocation", result);
    }
    WCHAR answer[KORVANE_RESULT_CAPACITY] = {};
    result = locator->Locate(missingPath, 0, category, L"Clip", L"Clips|*.avi|", answer);
    if (result != LOCATE_S_FOUND)
        status = Fail("Locate", result);
    else if (std::wcscmp(answer, expectedPath) != 0)
        status = Fail(("Locate answered " + std::string(answer, answer + std::wcslen(answer))).c_str());

    // The last release writes the changed locations to the registry.
    if (locator->Release() != 0)
        status = Fail("the object outlived its only reference");
    return status;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 5 && argc != 6)
        return Fail("usage: com_client apartment|multithreaded CATEGORY MISSING_PATH EXPECTED_PATH [DIRECTORY]");
    DWORD model = 0;
    if (std::wcscmp(argv[1], L"apartment") == 0)
        model = COINIT_APARTMENTTHREADED;
    else if (std::wcscmp(argv[1], L"multithreaded") == 0)
        model = COINIT_MULTITHREADED;
    else
        return Fail("the threading model is apartment or multithreaded");

    HRESULT result = CoInitializeEx(nullptr, model);
    if (FAILED(result))
        return Fail("CoInitializeEx", result);
    int status = UseLocator(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);

    // COM frees a library of both threading models only a while after it found it unused:
    // minutes with the plain call. With no delay, the first call finds it unused and the
    // second frees it (Wine frees it on the first already).
    CoFreeUnusedLibrariesEx(0, 0);
    CoFreeUnusedLibrariesEx(0, 0);
    if (LibraryLoaded())
        status = Fail("COM did not unload korvane.dll once nothing held it");

    CoUninitialize();
    return status;
}
