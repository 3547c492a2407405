/*
 * Creates the media locator through COM and registers or unregisters the library that lies beside
 * the program. CreateLocator starts COM on its first call, then turns the ProgID into a class and
 * asks for an in-process instance. The host keeps COM running until it is destroyed, so locators
 * must be released before it, and on the same thread. RunSelfRegistration needs no host: it loads
 * the library by path and calls its entry point directly.
 */
#include "tools/host/component_host.h"

#include <windows.h>

#include "tools/host/exit_status.h"

namespace {

constexpr wchar_t kProgId[] = L"Brevant Korvane";
constexpr wchar_t kLibraryName[] = L"korvane.dll";

using PlainEntryFunction = HRESULT(STDAPICALLTYPE *)();

// korvane.dll beside this program's korvane.exe.
std::wstring LibraryBesideProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return kLibraryName;
        // A length equal to the buffer's size means the path was cut short, so the buffer doubles,
        // 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // With no separator, npos + 1 wraps to 0 and the bare library name is left.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + kLibraryName;
}

} // namespace

// COM, for this thread: a single-threaded apartment, which the component's dialog wants.
struct ComponentHost::Loaded {
    bool initialized = false;
    Loaded() = default;
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;
    ~Loaded()
    {
        if (initialized)
            CoUninitialize();
    }
};

ComponentHost::ComponentHost() = default;
ComponentHost::~ComponentHost() = default;

InterfacePtr<ILocateMedia> ComponentHost::CreateLocator(std::string &problem)
{
    if (!m_loaded) {
        auto loaded = std::make_unique<Loaded>();
        // S_FALSE, for a thread already initialized this way, passes as success and needs its
        // CoUninitialize too.
        if (const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(result)) {
            problem = "korvane: COM could not be started (" + ResultCodeText(result) + ")";
            return {};
        }
        loaded->initialized = true;
        // Kept only after success, so a failed start is tried again on the next call.
        m_loaded = std::move(loaded);
    }
    CLSID classId;
    if (FAILED(CLSIDFromProgID(kProgId, &classId))) {
        problem = "korvane: the component is not registered (run korvane register)";
        return {};
    }
    InterfacePtr<ILocateMedia> locator;
    if (const HRESULT result =
            CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_ILocateMedia, locator.Receive());
        FAILED(result)) {
        problem = "korvane: the component could not be created (" + ResultCodeText(result) + ")";
        return {};
    }
    return locator;
}

HRESULT RunSelfRegistration(bool registering, std::string &problem)
{
    const std::wstring path = LibraryBesideProgram();
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) {
        problem = "korvane: cannot load korvane.dll beside korvane.exe (error " + std::to_string(GetLastError()) + ")";
        return E_FAIL;
    }
    const char *name = registering ? "DllRegisterServer" : "DllUnregisterServer";
    const auto entry = reinterpret_cast<PlainEntryFunction>(reinterpret_cast<void *>(GetProcAddress(library, name)));
    HRESULT result = E_FAIL;
    if (entry)
        result = entry();
    else
        problem = std::string("korvane: korvane.dll has no entry point ") + name;
    FreeLibrary(library);
    // A failure code of the entry point itself comes back with `problem` untouched.
    return result;
}
