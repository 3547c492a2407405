# Instrumenting every target of the project: the sanitizer builds and the fuzzing build.
#
# KORVANE_SANITIZE   the sanitizers, as -fsanitize= takes them ("address,undefined",
#                    "thread"); empty for none. Every object file and every link gets them,
#                    the library, the test programs and the helper programs alike: a part left
#                    uninstrumented would hide the faults that pass through it. Undefined
#                    behaviour stops the program at the first report, as a memory error does,
#                    so that no report scrolls past inside a test that passes.
# KORVANE_FUZZ       builds the libFuzzer programs of fuzz/ (clang only) instead of the test
#                    suite; everything else is compiled with the fuzzer's coverage
#                    instrumentation, so that the fuzzer sees the branches of the system's code.
#
# Included before the first target is made: add_compile_options reaches only the targets
# made after it.
set(KORVANE_SANITIZE "" CACHE STRING "Sanitizers for every target, as -fsanitize= takes them")
option(KORVANE_FUZZ "Build the libFuzzer programs of fuzz/ instead of the test suite (clang)" OFF)

if(KORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KORVANE_FUZZ needs clang's libFuzzer; the compiler is ${CMAKE_CXX_COMPILER_ID}")
endif()

if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=${KORVANE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KORVANE_SANITIZE})
  if(KORVANE_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  # The sanitizers intercept dlopen, so the dynamic linker sees their runtime as the caller
  # and looks up a library by name in the runtime's run path instead of the program's. A
  # program's old-style run path (DT_RPATH) serves every caller in the process: the
  # installed tool finds the installed library by name all the same.
  if(NOT WIN32)
    add_link_options(LINKER:--disable-new-dtags)
  endif()
endif()
if(KORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
