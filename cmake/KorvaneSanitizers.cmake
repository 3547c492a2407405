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
    # The leak check scans each thread's thread-local storage, and for a library loaded at run
    # time (the component, with its module state) it takes the bounds of the block from a
    # guess by the block's address: a block that happens to be the first of its size on the
    # heap is read as having a header it does not have, and the check crashes at exit over
    # garbage bounds. Static thread-local storage needs no guess; the component's few bytes
    # fit the reserve the C library keeps for libraries loaded later.
    add_compile_options(-ftls-model=initial-exec)
  endif()
endif()
if(KORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
