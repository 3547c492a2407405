# CMake generated Testfile for 
# Source directory: /work/main/tests
# Build directory: /work/main/build/dev/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build/dev/tests/korvane_tests[1]_include.cmake")
include("/work/main/build/dev/tests/korvane_host_tests[1]_include.cmake")
include("/work/main/build/dev/tests/korvane_registry_tests[1]_include.cmake")
include("/work/main/build/dev/tests/korvane_dialog_tests[1]_include.cmake")
add_test([=[LibraryExportsExactlyTheEntryPoints]=] "/usr/bin/cmake" "-DLIBRARY=/work/main/build/dev/server/libkorvane.so" "-DTOOL=/usr/bin/nm" "-DFORMAT=elf" "-DEXPECTED=DllCanUnloadNow;DllGetClassObject;DllRegisterServer;DllUnregisterServer" "-P" "/work/main/tests/check_exports.cmake")
set_tests_properties([=[LibraryExportsExactlyTheEntryPoints]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;45;add_test;/work/main/tests/CMakeLists.txt;0;")
subdirs("e2e")
