// The registry access layer: the only way the system's code reads and writes the registry.
//
// Sub-key paths are narrow text with backslashes, resolved under the current root (for
// DeleteRegistryTree, under the key passed in). Keys are held by RegistryKey, which closes
// them. The functions by path are quiet about failures: a reader yields its default, a
// lister an empty list, a writer writes nothing. The functions that open a key, and those
// over an open key, which the remembered locations and moved trees are read and written
// with, answer the registry's error code, so that a caller can tell an empty store from one
// it could not read. Allocation failures surface as std::bad_alloc, as for any std::string.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/registry_key.h"

// Makes `root` the current root, under which the other functions resolve their paths, and
// returns the root it replaces. The current root is process-wide and starts as
// HKEY_LOCAL_MACHINE. REQUIRES: callers keep other threads from using the layer while they
// change it (the system's shared-state lock does).
HKEY SetRegistryRoot(HKEY root);

// Opens `subKey` under the current root for reading and writing (KEY_READ | KEY_WRITE),
// creating it and its missing parents. None for a null `subKey` or when the key can be
// neither opened nor created.
RegistryKey OpenRegistryKey(const char *subKey);

// As OpenRegistryKey, answering ERROR_SUCCESS or why the key could not be had.
LONG CreateRegistryKey(const char *subKey, RegistryKey &key);

// Opens `subKey` under the current root for reading (KEY_READ), creating nothing:
// ERROR_FILE_NOT_FOUND when it does not exist. A read-only registry can be read this way.
LONG OpenRegistryKeyToRead(const char *subKey, RegistryKey &key);

// Opens `subKey` under the current root for reading and writing (KEY_READ | KEY_WRITE),
// creating nothing: ERROR_FILE_NOT_FOUND when it does not exist.
LONG OpenRegistryKeyToChange(const char *subKey, RegistryKey &key);

// Reads every value of `key` in one pass, in the order in which the registry enumerates
// them, and calls `visit` with each one's name and text: its data up to the first zero
// byte, whatever its type and however long. Names of any length are delivered whole.
// ERROR_SUCCESS once the last was visited, or the error that ended the pass.
using RegistryTextVisitor = std::function<void(std::string_view name, std::string_view text)>;
LONG ReadRegistryTexts(HKEY key, const RegistryTextVisitor &visit);

// Puts into `names` the names of the sub-keys of `key`, in the registry's order.
// ERROR_SUCCESS, or the error that ended the listing (and then `names` is incomplete).
LONG ReadRegistrySubkeyNames(HKEY key, std::vector<std::string> &names);

// Writes `text` with its terminating zero as the string value (REG_SZ) `valueName` of
// `key`: ERROR_SUCCESS or why it was not written.
LONG WriteRegistryText(HKEY key, const char *valueName, std::string_view text);

// Deletes the value `valueName` (null or "": the default value) of `key`, opened for
// writing: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when `key` has no such value, or why it
// was not deleted.
LONG DeleteRegistryValue(HKEY key, const char *valueName);

// Puts into `text` the value `valueName` (null or "": the key's default value) of
// `subKey`: its data up to the first zero byte, whatever its type and however long; or
// `defaultText` (null: "") when the key or the value cannot be read. The key is created
// when it does not exist. REQUIRES: `defaultText` is not the text of `text` itself.
void ReadRegistryString(const char *subKey, const char *valueName, const char *defaultText, std::string &text);

// Writes `text` with its terminating zero as the string value (REG_SZ) `valueName` of
// `subKey`, creating the key when it does not exist. Does nothing for a null `subKey`.
// True when the value was written.
bool WriteRegistryString(const char *subKey, const char *valueName, const std::string &text);

// Puts into `names` the names of the values, or of the sub-keys, of `subKey`, all of
// them, in the order in which the registry enumerates them; none when the key cannot be
// opened. The key is created when it does not exist. A name too long for the first buffer
// is read again with a larger one, and the names after it still come.
void EnumRegistryValueNames(const char *subKey, std::vector<std::string> &names);
void EnumRegistrySubkeyNames(const char *subKey, std::vector<std::string> &names);

// Deletes the key `subKey` of `parentKey` with all its sub-keys and values. E_FAIL for a
// null or empty `subKey`, which would name `parentKey` itself; S_OK otherwise, also when
// the key does not exist. A sub-key that cannot be deleted is stepped over, and the keys
// above it stay, so S_OK does not mean the tree is gone: a caller who must know opens
// `subKey` afterwards with RegOpenKeyExA, which answers ERROR_FILE_NOT_FOUND once it is.
HRESULT DeleteRegistryTree(HKEY parentKey, const char *subKey);

// Whether the registry stores a key under `path` (a backslash-separated sub-key path)
// as it is: every part holds 1 to 255 bytes. An empty part (a leading, trailing or
// doubled backslash) would be folded into another key, and a longer one refused. The
// limit is 255 characters on Windows; in bytes it holds wherever a character takes one
// byte or more. The empty path names the key it is resolved from, and is storable.
bool IsStorableKeyPath(std::string_view path);
