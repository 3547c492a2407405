// How the video editors spell the hash of a small file's bytes in their projects: the MD5 of
// all of them, in lower-case hexadecimal.
#pragma once

#include <string>

#include "tools/host/md5.h"

inline std::string EditorHashOf(const std::string &bytes)
{
    Md5 md5;
    md5.Add(bytes);
    std::string hex;
    for (const unsigned char octet : md5.Finish()) {
        constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[octet >> 4];
        hex += kDigits[octet & 15];
    }
    return hex;
}
