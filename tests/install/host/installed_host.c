/*
 * A host in C, built against an installed tree and nothing else: the header from its
 * include directory, the library as the tree's package or pkg-config file gives it.
 *
 * usage: installed_host DIRECTORY MISSING_PATH EXPECTED_PATH
 *
 * Gets the class factory from the library's DllGetClassObject, creates a locator object,
 * adds DIRECTORY as a location of the category "InstalledHost" and asks Locate for
 * MISSING_PATH, which must come back LOCATE_S_FOUND as EXPECTED_PATH. The arguments are
 * ASCII. Exits 0 when every step went as expected, 1 otherwise.
 */
#include <korvane/korvane.h>

#include <stdio.h>
#include <string.h>

#ifdef _WIN32
/* A Windows host finds the library where the loader finds DLLs (the program's directory,
 * then PATH); the entry points are not in the import library. */
typedef HRESULT(STDAPICALLTYPE *GetClassObjectFunction)(REFCLSID, REFIID, LPVOID *);
static GetClassObjectFunction GetClassObjectEntry(void)
{
    HMODULE library = LoadLibraryA("korvane.dll");
    return library ? (GetClassObjectFunction)(void (*)(void))GetProcAddress(library, "DllGetClassObject") : NULL;
}
#else
/* On Linux the host links the library and calls its entry point, declared by the header. */
typedef HRESULT (*GetClassObjectFunction)(REFCLSID, REFIID, LPVOID *);
static GetClassObjectFunction GetClassObjectEntry(void) { return DllGetClassObject; }
#endif

#define TEXT_CAPACITY 1024

/* ASCII to the interface's wide text; false when it does not fit. */
static int Widen(const char *text, WCHAR *wide)
{
    size_t length = strlen(text), i;
    if (length >= TEXT_CAPACITY)
        return 0;
    for (i = 0; i <= length; ++i)
        wide[i] = (WCHAR)(unsigned char)text[i];
    return 1;
}

static int SameText(const WCHAR *a, const WCHAR *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

static int Fail(const char *step)
{
    fprintf(stderr, "%s\n", step);
    return 1;
}

static int FailWith(const char *step, HRESULT result)
{
    fprintf(stderr, "%s: 0x%08lX\n", step, (unsigned long)(DWORD)result);
    return 1;
}

int main(int argc, char **argv)
{
    static const WCHAR category[] = {'I', 'n', 's', 't', 'a', 'l', 'l', 'e', 'd', 'H', 'o', 's', 't', 0};
    WCHAR directory[TEXT_CAPACITY], missing[TEXT_CAPACITY], expected[TEXT_CAPACITY];
    WCHAR answer[KORVANE_RESULT_CAPACITY] = {0};
    GetClassObjectFunction getClassObject;
    IClassFactory *factory = NULL;
    ILocateMedia *locator = NULL;
    HRESULT result;
    int status = 0;

    if (argc != 4 || !Widen(argv[1], directory) || !Widen(argv[2], missing) || !Widen(argv[3], expected)) {
        fprintf(stderr, "usage: installed_host DIRECTORY MISSING_PATH EXPECTED_PATH\n");
        return 1;
    }
    getClassObject = GetClassObjectEntry();
    if (!getClassObject)
        return Fail("the library or its DllGetClassObject was not found");
    result = getClassObject(&CLSID_Korvane, &IID_IClassFactory, (void **)&factory);
    if (result != S_OK)
        return FailWith("DllGetClassObject", result);
    result = factory->lpVtbl->CreateInstance(factory, NULL, &IID_ILocateMedia, (void **)&locator);
    factory->lpVtbl->Release(factory);
    if (result != S_OK)
        return FailWith("CreateInstance", result);

    result = locator->lpVtbl->AddLocation(locator, directory, category);
    if (result != S_OK)
        status = FailWith("AddLocation", result);
    result = locator->lpVtbl->Locate(locator, missing, 0, category, NULL, NULL, answer);
    if (result != LOCATE_S_FOUND)
        status = FailWith("Locate", result);
    else if (!SameText(answer, expected))
        status = Fail("Locate answered another path");
    if (locator->lpVtbl->Release(locator) != 0)
        status = Fail("the object outlived its only reference");
    return status;
}
