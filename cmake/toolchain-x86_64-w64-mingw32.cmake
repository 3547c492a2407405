# 64-bit Windows, cross-compiled with mingw-w64's posix-threads compilers. Tests run under
# Wine's 64-bit loader (see CMakePresets.json and KorvaneTesting).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
