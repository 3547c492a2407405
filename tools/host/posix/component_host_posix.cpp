/*
 * Loads the component library at run time and gets objects from it through its exported entry
 * points, without a system registry of classes. CreateLocator opens the library on first use,
 * keeps it in m_loaded for later calls, and goes from class object to factory to locator.
 * RunSelfRegistration opens it for a single call. Both leave unloading to OpenedLibrary, and both
 * report a failed load or a missing entry point through `problem`.
 */
#include "tools/host/component_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "tools/host/exit_status.h"

namespace {

constexpr char kLibraryName[] = KORVANE_LIBRARY_FILE_NAME;

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, LPVOID *);
using PlainEntryFunction = HRESULT(STDAPICALLTYPE *)();

// The directory of this program's executable, with its trailing '/'; empty when the
// system does not tell.
std::string ExecutableDirectory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long path without an error and adds no terminator, so a completely
        // filled buffer counts as cut and is doubled for another try.
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(length));
            // Keeps the '/': "/opt/bin/tool" gives "/opt/bin/", to which a file name can be
            // appended directly.
            return path.substr(0, path.rfind('/') + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The library beside this program, else the one the dynamic linker finds by name: a
// tool installed apart from its library still finds it where programs find libraries.
void *OpenLibrary(std::string &problem)
{
    const std::string beside = ExecutableDirectory() + kLibraryName;
    if (access(beside.c_str(), F_OK) == 0) {
        if (void *handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
        // A library that is present but does not load ends the search, so its own error is
        // reported rather than another copy being loaded silently.
        problem = std::string("korvane: cannot load ") + beside + ": " + dlerror();
        return nullptr;
    }
    if (void *handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL))
        return handle;
    problem = std::string("korvane: cannot find ") + kLibraryName + " beside " + ExecutableDirectory() +
              " or on the library path";
    return nullptr;
}

// Null when the library does not export `name`; `problem` is written only then.
void *Entry(void *library, const char *name, std::string &problem)
{
    void *entry = dlsym(library, name);
    if (!entry)
        problem = std::string("korvane: the component library has no entry point ") + name;
    return entry;
}

// The library, unloaded at the end of the scope once it says that nothing holds it.
struct OpenedLibrary {
    void *handle = nullptr;
    explicit OpenedLibrary(void *opened = nullptr) : handle(opened) {}
    OpenedLibrary(const OpenedLibrary &) = delete;
    OpenedLibrary &operator=(const OpenedLibrary &) = delete;
    ~OpenedLibrary()
    {
        if (!handle)
            return;
        std::string ignored;
        const auto canUnloadNow = reinterpret_cast<PlainEntryFunction>(Entry(handle, "DllCanUnloadNow", ignored));
        // Without the entry point, or with any answer but S_OK, the library stays mapped, because
        // unloading it would leave live objects pointing at code that is gone.
        if (canUnloadNow && canUnloadNow() == S_OK)
            dlclose(handle);
    }
};

} // namespace

struct ComponentHost::Loaded {
    OpenedLibrary library;
};

ComponentHost::ComponentHost() = default;
// Defined where Loaded is complete, so that destroying m_loaded can run OpenedLibrary's
// destructor.
ComponentHost::~ComponentHost() = default;

InterfacePtr<ILocateMedia> ComponentHost::CreateLocator(std::string &problem)
{
    if (!m_loaded) {
        auto loaded = std::make_unique<Loaded>();
        loaded->library.handle = OpenLibrary(problem);
        if (!loaded->library.handle)
            return {};
        // Kept only once the library is open, so a call after a failed one tries to load it again.
        m_loaded = std::move(loaded);
    }
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFunction>(Entry(m_loaded->library.handle, "DllGetClassObject", problem));
    if (!getClassObject)
        return {};
    InterfacePtr<IClassFactory> factory;
    if (const HRESULT result = getClassObject(CLSID_Korvane, IID_IClassFactory, factory.Receive()); FAILED(result)) {
        problem = "korvane: the component gave no class factory (" + ResultCodeText(result) + ")";
        return {};
    }
    InterfacePtr<ILocateMedia> locator;
    // The null first argument means that the locator is not aggregated into an outer object.
    if (const HRESULT result = factory->CreateInstance(nullptr, IID_ILocateMedia, locator.Receive()); FAILED(result)) {
        problem = "korvane: the component created no locator (" + ResultCodeText(result) + ")";
        return {};
    }
    return locator;
}

HRESULT RunSelfRegistration(bool registering, std::string &problem)
{
    OpenedLibrary library{OpenLibrary(problem)};
    if (!library.handle)
        return E_FAIL;
    const auto entry = reinterpret_cast<PlainEntryFunction>(
        Entry(library.handle, registering ? "DllRegisterServer" : "DllUnregisterServer", problem));
    // The entry point's own failure comes back as its result code alone, with no text in
    // `problem`; `library` is released only after the call has returned.
    return entry ? entry() : E_FAIL;
}
