/*
 * The media locator component, as a host sees it.
 *
 * A host keeps media files by full path. When a path may no longer lead to its file,
 * the host asks a locator object, through ILocateMedia::Locate, for a path that opens
 * now. Objects come from the class factory of CLSID_Korvane (ProgID "Brevant Korvane"),
 * which the library hands out through DllGetClassObject. Usable from C and C++.
 */
#ifndef KORVANE_KORVANE_H
#define KORVANE_KORVANE_H

#include <korvane/com_abi.h>

/* {D7E24B73-47BE-11D0-8D59-00A024715F2D} */
static const CLSID CLSID_Korvane = {0xD7E24B73, 0x47BE, 0x11D0, {0x8D, 0x59, 0x00, 0xA0, 0x24, 0x71, 0x5F, 0x2D}};
/* {D7E24B74-47BE-11D0-8D59-00A024715F2D} */
static const IID IID_ILocateMedia = {0xD7E24B74, 0x47BE, 0x11D0, {0x8D, 0x59, 0x00, 0xA0, 0x24, 0x71, 0x5F, 0x2D}};

#define KORVANE_PROGID "Brevant Korvane"

/*
 * Result codes of Locate and AddLocation. The three success codes carry the customer
 * bit and are told apart by value; LOCATE_E_NOT_FOUND is the one failure.
 */
#define LOCATE_S_PATH_VALID ((HRESULT)0x20000000L)   /* something exists at the given path */
#define LOCATE_S_FOUND ((HRESULT)0x20000001L)        /* found under a remembered location */
#define LOCATE_S_USER_LOCATED ((HRESULT)0x20000002L) /* the user picked it in the dialog */
#define LOCATE_E_NOT_FOUND ((HRESULT)0xA0000001L)    /* not resolved */

/*
 * The capacity, in wide characters with the terminator included, of the result buffer
 * that a host passes to Locate: the platform's longest path. A result that does not fit
 * is never written.
 */
#ifdef _WIN32
#define KORVANE_RESULT_CAPACITY 260
#else
#define KORVANE_RESULT_CAPACITY 4096
#endif

#ifndef _WIN32
/*
 * The library's entry points, for Linux hosts that link libkorvane.so or look them up with
 * dlsym. On Windows the system headers declare them, and hosts reach the library through COM.
 */
#ifdef __cplusplus
extern "C" {
#endif
HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID *object);
HRESULT DllCanUnloadNow(void);
HRESULT DllRegisterServer(void);
HRESULT DllUnregisterServer(void);
#ifdef __cplusplus
}
#endif
#endif /* !_WIN32 */

#ifdef __cplusplus

struct ILocateMedia : public IUnknown {
    /*
     * Resolves `path` (the media's full path as the host keeps it). `category` selects the
     * remembered locations (null: the default category); `description` and `filter`
     * ("Display|*.ext;*.ext|...|") shape the dialog that asks the user when nothing else
     * finds the file. `resultPath` receives the answer; it holds KORVANE_RESULT_CAPACITY
     * wide characters and may be the buffer that holds `path`.
     */
    virtual HRESULT STDMETHODCALLTYPE Locate(LPCWSTR path, DWORD reserved, LPCWSTR category, LPCWSTR description,
                                             LPCWSTR filter, LPWSTR resultPath) = 0;

    /*
     * Remembers `directory` as the newest location of `category` (null: the default
     * category). The directory is a prefix: it serves searches when it ends with its
     * separator. S_OK when it is remembered now (or was null or empty, and ignored);
     * S_FALSE when it could not be recorded.
     */
    virtual HRESULT STDMETHODCALLTYPE AddLocation(LPCWSTR directory, LPCWSTR category) = 0;

protected:
    ~ILocateMedia() = default;
};

#else /* C */

typedef struct ILocateMedia ILocateMedia;
typedef struct ILocateMediaVtbl {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(ILocateMedia *self, REFIID iid, void **object);
    ULONG(STDMETHODCALLTYPE *AddRef)(ILocateMedia *self);
    ULONG(STDMETHODCALLTYPE *Release)(ILocateMedia *self);
    HRESULT(STDMETHODCALLTYPE *Locate)
    (ILocateMedia *self, LPCWSTR path, DWORD reserved, LPCWSTR category, LPCWSTR description, LPCWSTR filter,
     LPWSTR resultPath);
    HRESULT(STDMETHODCALLTYPE *AddLocation)(ILocateMedia *self, LPCWSTR directory, LPCWSTR category);
} ILocateMediaVtbl;
struct ILocateMedia {
    const ILocateMediaVtbl *lpVtbl;
};

#endif /* __cplusplus */

#endif /* KORVANE_KORVANE_H */
