# The part of the mingw-w64 toolchain files that the two architectures share. The including
# file sets KORVANE_MINGW_TRIPLET (i686-w64-mingw32 or x86_64-w64-mingw32) first.
#
# The posix-threads flavour of the compilers is the one whose C++ runtime has std::thread and
# std::mutex; its runtime DLLs (libstdc++, libgcc, libwinpthread) are not on a Windows
# machine, nor in a Wine prefix, so everything we link takes the runtime statically: the
# component must load into any host through regsvr32 and COM, and a test program must start
# with no DLL beside it but the system's.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVANE_MINGW_TRIPLET}-windres)

# Headers, libraries and packages come from the target's tree; programs run during the build
# (none yet) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static makes the linker take the static archive of every library that has one, which puts
# libwinpthread inside the image; the system's DLLs have only import libraries, so they stay
# imports. The two -static-lib* flags say the same for the compiler's own runtime explicitly.
set(_korvane_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_korvane_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_korvane_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_korvane_static_runtime}")
unset(_korvane_static_runtime)
