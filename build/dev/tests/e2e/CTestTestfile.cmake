# CMake generated Testfile for 
# Source directory: /work/main/tests/e2e
# Build directory: /work/main/build/dev/tests/e2e
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[locate_dialog_in_a_window]=] "sh" "/work/main/tests/e2e/drive_locate_dialog.sh" "zenity" "/work/main/build/dev/tests/e2e/locate_dialog_probe")
set_tests_properties([=[locate_dialog_in_a_window]=] PROPERTIES  LABELS "e2e" SKIP_RETURN_CODE "77" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/e2e/CMakeLists.txt;22;add_test;/work/main/tests/e2e/CMakeLists.txt;0;")
