# 32-bit Windows (the component's first target), cross-compiled with mingw-w64's posix-threads
# compilers. Tests run under Wine's 32-bit loader (see CMakePresets.json and KorvaneTesting).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KORVANE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
