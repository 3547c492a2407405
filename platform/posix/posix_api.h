// What the system takes from Windows, declared for Linux with the same names, types and
// values. Only what the system uses is here; each declaration keeps the real signature
// and the real result codes, and the stand-ins behind them keep the behaviour that the
// system relies on.
#pragma once

#include <korvane/korvane.h>

#include <cstddef>
#include <cstdint>

#define TRUE 1
#define FALSE 0

// The longest path the platform's file-open dialog returns, in characters with the
// terminator. Linux's PATH_MAX stands in for Windows' MAX_PATH.
#define MAX_PATH 4096

// --- Win32 error codes, as the registry calls return them -----------------------------
// Typed as LONG, the registry calls' result: a long literal is 64 bits wide on Linux.
#define ERROR_SUCCESS ((LONG)0)
#define ERROR_FILE_NOT_FOUND ((LONG)2)
#define ERROR_ACCESS_DENIED ((LONG)5)
#define ERROR_INVALID_HANDLE ((LONG)6)
#define ERROR_NOT_ENOUGH_MEMORY ((LONG)8)
#define ERROR_INVALID_PARAMETER ((LONG)87)
#define ERROR_MORE_DATA ((LONG)234)
#define ERROR_NO_MORE_ITEMS ((LONG)259)
#define ERROR_KEY_DELETED ((LONG)1018)
#define ERROR_BADKEY ((LONG)1010)
#define ERROR_CANTREAD ((LONG)1012)
#define ERROR_CANTWRITE ((LONG)1013)
#define ERROR_REGISTRY_CORRUPT ((LONG)1015)
#define ERROR_REGISTRY_IO_FAILED ((LONG)1016)
#define ERROR_BUSY ((LONG)170)
#define ERROR_DISK_FULL ((LONG)112)
#define ERROR_BAD_PATHNAME ((LONG)161)
#define ERROR_NOACCESS ((LONG)998)
#define ERROR_BADDB ((LONG)1009)
#define ERROR_CANTOPEN ((LONG)1011)
#define ERROR_INVALID_OWNER ((LONG)1307)

// --- the registry ------------------------------------------------------------------
// Our registry keeps the user's three roots in one SQLite database of the user's own
// (registry_location.h says where). What it keeps of the Windows registry's behaviour:
// - Key and value names compare without regard to case and keep the case they were first
//   written in. Only ASCII letters fold: the system's names are ASCII, and other bytes of
//   the narrow (UTF-8) text compare exactly.
// - A sub-key path is backslash-separated and resolved from the key passed in. Null or ""
//   is that key itself (RegDeleteKeyA takes "" but refuses null); empty parts (a doubled
//   or trailing backslash) are skipped; a leading backslash is ERROR_BAD_PATHNAME. A part
//   holds at most 255 bytes, a value name at most 16,383; longer ones are
//   ERROR_INVALID_PARAMETER.
// - RegCreateKeyExA creates every missing key of the path. RegDeleteKeyA refuses a key
//   that has sub-keys (ERROR_ACCESS_DENIED), and the roots themselves.
// - Values and sub-keys enumerate sorted by name without regard to case. Index n is the
//   n-th name at the time of the call; the enumeration ends with ERROR_NO_MORE_ITEMS. Name
//   sizes are in characters: in, the buffer's capacity with the terminator; out, the
//   length without it. A name that does not fit gives ERROR_MORE_DATA and leaves the size
//   as it was.
// - Data of every type is kept as the bytes given. RegQueryValueExA without a data buffer
//   reports the size; with one that is too small, ERROR_MORE_DATA and the size needed.
// - A handle to a key deleted since it was opened answers ERROR_KEY_DELETED.
// - Access masks, classes, options and security attributes are accepted and not kept:
//   every key of the database is the user's own. No time of last write is kept either.
//   A database that may be read but not written (a read-only file) refuses to open or
//   create a key for writing (KEY_SET_VALUE or KEY_CREATE_SUB_KEY) with
//   ERROR_ACCESS_DENIED, as Windows refuses a key that the user may not write; keys open
//   for reading as ever.
// - Each call's changes are stored when it returns, and outlast the process; they are
//   flushed to the disk lazily, as Windows writes its registry (doc/design.md). A busy
//   database is waited for, and a call that still cannot get through answers ERROR_BUSY.
typedef struct HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;
typedef DWORD *LPDWORD;
typedef BYTE *LPBYTE;
typedef const BYTE *LPCBYTE;
typedef void *LPSECURITY_ATTRIBUTES;
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME;

// The predefined root keys: fixed handle values that every process knows.
#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define MAXIMUM_ALLOWED 0x02000000u

#define REG_OPTION_NON_VOLATILE 0x0u
#define REG_CREATED_NEW_KEY 0x1u
#define REG_OPENED_EXISTING_KEY 0x2u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define WINAPI

// An entry point of the library: exported by name, with C linkage.
#define STDAPI extern "C" __attribute__((visibility("default"))) HRESULT STDAPICALLTYPE

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD dataSize);
LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                          LPBYTE data, LPDWORD dataSize);
LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                          LPDWORD keyClassSize, PFILETIME lastWriteTime);
LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName);
LONG WINAPI RegCloseKey(HKEY key);

// --- the C runtime -----------------------------------------------------------------
// The existence test: 0 when a file or a directory of that name exists (mode 0), else -1.
int _access(const char *path, int mode);

// --- the file dialog and the string table ------------------------------------------
typedef uint32_t UINT;
typedef intptr_t INT_PTR;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// How a modal dialog ended.
#define IDOK 1
#define IDCANCEL 2

// The file dialog's options that the system sets: a typed path must lie in an existing
// directory, and a typed file must exist.
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
