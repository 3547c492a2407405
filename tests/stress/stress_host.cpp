// A host of the real library for the stress tests: it loads the library by path, as any
// host does, and adds or finds locations through the interface as its command line says.
//
//   korvane_stress_host add <library> <tree> <process> <count> <ready-end> <go-end>
//     Creates an object (which loads the store) and adds the locations 0 to <count> - 1 of
//     process <process> (stress_layout.h). Then writes a byte to <ready-end>, waits until
//     <go-end> closes, and releases the object, which saves the store. The ends are those
//     of pipes from the test (support/child_end.h).
//   korvane_stress_host cycles <library> <tree> <process> <count> <rounds> <go-end>
//     Waits until <go-end> closes; then, <rounds> times over, creates an object (which loads
//     the store), adds the next share of the locations 0 to <count> - 1 of process
//     <process> and releases it (which saves the store), as a host that is started and
//     closed again does. Prints on its standard error how long its longest save took.
//   korvane_stress_host find <library> <tree> <processes> <count>
//     Locates, from a stale path, the file of every location of processes 0 to
//     <processes> - 1, and prints each one that is not found where it was added.
//
// The host works in the registry sandbox of the test that started it, if there is one.
//
// Exits with 0 when everything succeeded, 1 when something did not, 2 on a wrong command line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "tests/stress/stress_layout.h"
#include "tests/support/child_end.h"
#include "tests/support/inherited_registry_sandbox.h"
#include "tests/support/loaded_library.h"

namespace {

// The tests' paths and categories are ASCII, which is the same in both forms; the host
// takes nothing from the system but through the library's interface.
WideString Wide(const std::string &text) { return WideString(text.begin(), text.end()); }

std::string Narrow(const WCHAR *text)
{
    std::string narrow;
    for (; *text; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

ILocateMedia *CreateLocator(const LoadedLibrary &library)
{
    IClassFactory *factory = nullptr;
    if (!library.DllGetClassObject() ||
        library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)) != S_OK)
        return nullptr;
    ILocateMedia *locator = nullptr;
    factory->CreateInstance(nullptr, IID_ILocateMedia, reinterpret_cast<void **>(&locator));
    factory->Release();
    return locator;
}

int Add(ILocateMedia &locator, const std::string &tree, int process, int count, int ready, int go)
{
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        if (locator.AddLocation(Wide(LocationOf(tree, process, i)).c_str(), Wide(CategoryOf(i)).c_str()) != S_OK) {
            std::fprintf(stderr, "process %d: location %d not added\n", process, i);
            ++failures;
        }
    }
    if (!SendByte(ready))
        return 1;
    WaitUntilClosed(go);
    return failures == 0 ? 0 : 1;
}

int Cycles(const LoadedLibrary &library, const std::string &tree, int process, int count, int rounds, int go)
{
    WaitUntilClosed(go);
    int failures = 0;
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int round = 0; round < rounds; ++round) {
        ILocateMedia *locator = CreateLocator(library);
        if (!locator) {
            std::fprintf(stderr, "process %d: no locator object in round %d\n", process, round);
            return 1;
        }
        for (int i = round * count / rounds; i < (round + 1) * count / rounds; ++i)
            if (locator->AddLocation(Wide(LocationOf(tree, process, i)).c_str(), Wide(CategoryOf(i)).c_str()) != S_OK)
                ++failures;
        const auto started = std::chrono::steady_clock::now();
        locator->Release();
        longest = std::max(longest, std::chrono::steady_clock::now() - started);
    }
    std::fprintf(stderr, "process %d: longest save %lld ms\n", process,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    return failures == 0 ? 0 : 1;
}

int Find(ILocateMedia &locator, const std::string &tree, int processes, int count)
{
    int missing = 0;
    WCHAR result[KORVANE_RESULT_CAPACITY];
    for (int process = 0; process < processes; ++process) {
        for (int i = 0; i < count; ++i) {
            const std::string expected = LocationOf(tree, process, i) + FileOf(process, i);
            const HRESULT found = locator.Locate(Wide("Z:\\gone\\" + FileOf(process, i)).c_str(), 0,
                                                 Wide(CategoryOf(i)).c_str(), nullptr, nullptr, result);
            if (found != LOCATE_S_FOUND || Narrow(result) != expected) {
                std::fprintf(stderr, "not found: %s\n", expected.c_str());
                ++missing;
            }
        }
    }
    return missing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "add" && argc == 8) || (command == "cycles" && argc == 8) || (command == "find" && argc == 6))) {
        std::fprintf(stderr,
                     "usage: %s add <library> <tree> <process> <count> <ready-fd> <go-fd>\n"
                     "       %s cycles <library> <tree> <process> <count> <rounds> <go-fd>\n"
                     "       %s find <library> <tree> <processes> <count>\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    if (!EnterInheritedRegistrySandbox()) {
        std::fprintf(stderr, "cannot enter the test's registry sandbox\n");
        return 1;
    }
    const LoadedLibrary library(argv[2]);
    if (command == "cycles")
        return library.Loaded() ? Cycles(library, argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                                         std::atoi(argv[7]))
                                : 1;
    ILocateMedia *locator = library.Loaded() ? CreateLocator(library) : nullptr;
    if (!locator) {
        std::fprintf(stderr, "no locator object from %s\n", argv[2]);
        return 1;
    }
    const int result = command == "add" ? Add(*locator, argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                                              std::atoi(argv[6]), std::atoi(argv[7]))
                                        : Find(*locator, argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    locator->Release();
    return result;
}
