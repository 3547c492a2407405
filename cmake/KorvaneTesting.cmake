# Registering tests, the same way in the Linux build and in the Windows builds. The Windows
# builds run every test program under Wine, the toolchain's CMAKE_CROSSCOMPILING_EMULATOR.
#
# korvane_add_gtest(<name> SOURCES <src>... [LIBRARIES <lib>...] [PROPERTIES <prop> <value>...])
#   Builds one GoogleTest program and registers each of its cases as a CTest test. The cases
#   are listed when ctest starts (the program runs with --gtest_list_tests, under Wine in the
#   Windows builds), so a rebuilt program brings its new cases without a new configure.
#   PROPERTIES go on every case, as gtest_discover_tests sets them: one value per property,
#   e.g. PROPERTIES RESOURCE_LOCK current_user_registry. Every case runs without the caller's
#   display (KORVANE_NO_DISPLAY) and times out after 30 s (90 s in the sanitizer builds)
#   unless PROPERTIES give a TIMEOUT.
#   In the Windows builds every case also gets the Wine environment and requires the prefix
#   fixture, as below. The program links the registry's test build (as below).
#
# korvane_use_registry_test_seam(<target>...)
#   Makes each program (an executable target) link the Linux registry library's test build,
#   which has the tests' seam (registry_database_test_helper.h), in place of the library that
#   is installed; see platform/posix/registry/CMakeLists.txt. korvane_add_gtest, the fuzzers
#   and the benchmarks do it for each of their programs; the component, the tool and the
#   helper programs that stand for them keep the installed one. No effect on Windows, whose
#   registry is the system's.
#
# korvane_wine_test_properties(<test>...)
# korvane_wine_dialog_test_properties(<test>...)
#   For tests added with add_test in the calling directory that start a Windows program (a
#   regsvr32 run, a host, a script that starts one): appends the Wine environment to each
#   test's ENVIRONMENT (its entries come last, so they win), takes the caller's display away
#   (KORVANE_NO_DISPLAY) and adds the prefix fixture to its FIXTURES_REQUIRED, keeping what
#   the test already has (a RESOURCE_LOCK, more variables). The dialog form does the same
#   with the dialog prefix, and names its desktop's directory in KORVANE_WINE_DESKTOP.
#   Both do nothing in the Linux build, so callers need no if(). The program itself is started
#   through the loader:
#     add_test(NAME register COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} regsvr32 /s $<TARGET_FILE:korvane>)
#     korvane_wine_test_properties(register)
#   (add_test with an executable target as its COMMAND puts the loader in front by itself.)
#
# Variables (all but KORVANE_WINE and KORVANE_NO_DISPLAY only in the Windows builds):
#   KORVANE_WINE                   TRUE when test programs run under Wine, FALSE on Linux
#   CMAKE_CROSSCOMPILING_EMULATOR  the Wine loader matching the target (32- or 64-bit), as
#                                  <build>/wine-loader starts it: without address randomisation
#   KORVANE_WINESERVER             the wineserver beside that loader
#   KORVANE_WINE_PREFIX            the prefix every test shares, <build>/wineprefix; made anew
#                                  by the fixture at the start of each ctest run
#   KORVANE_WINE_ENVIRONMENT       the environment of every Wine test, VAR=value entries:
#                                  WINEPREFIX, WINEARCH, WINEDEBUG (the loader's errors
#                                  only) and WINEDLLOVERRIDES
#                                  (no .NET or HTML engine install prompts, no desktop menu
#                                  entries written into $HOME, no crash debugger)
#   KORVANE_WINE_DIALOG_PREFIX     the prefix of the tests that drive a window,
#   KORVANE_WINE_DIALOG_ENVIRONMENT  <build>/wineprefix-dialog, its environment and fixture:
#   KORVANE_WINE_DIALOG_FIXTURE    its desktop has a virtual display, the other prefix none
#   KORVANE_WINE_DESKTOP_DIR       where that desktop keeps its display's number (<dir>/display)
#   KORVANE_NO_DISPLAY             ENVIRONMENT_MODIFICATION entries that unset DISPLAY and
#                                  WAYLAND_DISPLAY (every build)
#   KORVANE_WINE_FIXTURE           the CTest fixture that owns the prefix: its setup test
#                                  builds the prefix, its cleanup test stops the wineserver
#                                  (korvane_wine_prefix_setup/_cleanup; the dialog prefix's
#                                  are korvane_wine_dialog_prefix_setup/_cleanup)
include(GoogleTest)

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(KORVANE_WINE TRUE)
else()
  set(KORVANE_WINE FALSE)
endif()

# --- GoogleTest -----------------------------------------------------------------------------
if(KORVANE_WINE)
  # No GoogleTest package exists for the target, so it is built from the distribution's
  # sources with the cross compiler. SYSTEM keeps its headers out of our warnings.
  set(KORVANE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross builds")
  if(NOT EXISTS "${KORVANE_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${KORVANE_GTEST_SOURCE_DIR}; install the googletest package")
  endif()
  function(korvane_build_gtest)
    set(BUILD_GMOCK OFF)
    set(INSTALL_GTEST OFF)
    add_subdirectory("${KORVANE_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  endfunction()
  korvane_build_gtest()
  # The names the package would give; googletest's own build defines them since 1.11.
  foreach(library gtest gtest_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# --- Wine -------------------------------------------------------------------------------------
if(KORVANE_WINE)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _korvane_wine_loader)
  if(NOT _korvane_wine_loader OR NOT EXISTS "${_korvane_wine_loader}")
    message(FATAL_ERROR "The Windows builds run their tests under Wine: set CMAKE_CROSSCOMPILING_EMULATOR "
                        "to the Wine loader of the target (the presets do), got '${CMAKE_CROSSCOMPILING_EMULATOR}'")
  endif()
  get_filename_component(_korvane_wine_bindir "${_korvane_wine_loader}" DIRECTORY)
  find_program(KORVANE_WINESERVER wineserver HINTS "${_korvane_wine_bindir}" REQUIRED)

  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(_korvane_wine_arch win32)
  else()
    set(_korvane_wine_arch win64)
  endif()
  # Every Wine process of a test run starts through this loader, with the address space laid
  # out without randomisation (setarch -R, which every process it starts inherits). The
  # kernel may put the heap of the loader, a program linked at a fixed low address, anywhere
  # in the gigabyte above it: once in a thousand starts or two it lies over the address where
  # Wine must map the shared user data, and the process ends at once with status 1 ("failed
  # to map the shared user data"). Wine's preloader, which would hold that address first, is
  # not part of the distribution's package.
  find_program(KORVANE_SETARCH setarch REQUIRED)
  set(_korvane_wine_run "${CMAKE_BINARY_DIR}/wine-loader")
  file(CONFIGURE OUTPUT "${_korvane_wine_run}"
       CONTENT "#!/bin/sh\nexec '${KORVANE_SETARCH}' -R '${_korvane_wine_loader}' \"$@\"\n")
  file(CHMOD "${_korvane_wine_run}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                               WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_korvane_wine_run}")

  set(KORVANE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  # winedbg off: a crashing test program ends at once with a failing status; with the
  # debugger on, its crash dialog would wait for a click until ctest's timeout. The loader's
  # errors are shown: a program that Wine cannot start says why instead of ending silently.
  set(_korvane_wine_settings WINEARCH=${_korvane_wine_arch} WINEDEBUG=-all,err+module,err+process,err+virtual
                             "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe,winedbg.exe=")
  set(KORVANE_WINE_ENVIRONMENT WINEPREFIX=${KORVANE_WINE_PREFIX} ${_korvane_wine_settings})
  set(KORVANE_WINE_FIXTURE korvane_wine_prefix)
  # The tests that drive a window have a prefix of their own, whose desktop stands on a
  # virtual display of its own; every other test's prefix has no display at all, so that
  # nothing an X server does (or another program does to one) reaches those tests.
  set(KORVANE_WINE_DIALOG_PREFIX "${CMAKE_BINARY_DIR}/wineprefix-dialog")
  set(KORVANE_WINE_DIALOG_ENVIRONMENT WINEPREFIX=${KORVANE_WINE_DIALOG_PREFIX} ${_korvane_wine_settings})
  set(KORVANE_WINE_DIALOG_FIXTURE korvane_wine_dialog_prefix)
  set(KORVANE_WINE_DESKTOP_DIR "${KORVANE_WINE_DIALOG_PREFIX}/desktop")

  # The program that holds a session's desktop open (see the file and KorvaneWinePrefix.cmake).
  add_executable(korvane_wine_desktop_holder ${PROJECT_SOURCE_DIR}/tests/support/wine_desktop_holder_win32.cpp)
  # Built on its own: the C++ runtime linked in, so that it needs nothing beside it.
  target_link_options(korvane_wine_desktop_holder PRIVATE -static)
  korvane_warnings(korvane_wine_desktop_holder)

  foreach(fixture prefix dialog_prefix)
    if(fixture STREQUAL "prefix")
      set(environment ${KORVANE_WINE_ENVIRONMENT})
      set(display none)
    else()
      set(environment ${KORVANE_WINE_DIALOG_ENVIRONMENT})
      set(display virtual)
    endif()
    foreach(action setup cleanup)
      add_test(NAME korvane_wine_${fixture}_${action}
               COMMAND ${CMAKE_COMMAND} -D ACTION=${action} -D "WINE_LOADER=${_korvane_wine_run}"
                       -D "WINESERVER=${KORVANE_WINESERVER}" "-DWINE_ENVIRONMENT=${environment}"
                       -D "SESSION_SCRIPT=${PROJECT_SOURCE_DIR}/tests/support/wine_desktop_session.sh"
                       -D "DESKTOP_HOLDER=$<TARGET_FILE:korvane_wine_desktop_holder>"
                       -D DESKTOP_DISPLAY=${display} -P ${CMAKE_CURRENT_LIST_DIR}/KorvaneWinePrefix.cmake)
    endforeach()
    # Making a prefix takes some 15 s, on a slow machine a minute or two; stopping it a second.
    set_tests_properties(korvane_wine_${fixture}_setup PROPERTIES FIXTURES_SETUP korvane_wine_${fixture} TIMEOUT 300)
    set_tests_properties(korvane_wine_${fixture}_cleanup PROPERTIES FIXTURES_CLEANUP korvane_wine_${fixture} TIMEOUT 90)
  endforeach()

  # The same settings, with a prefix of their own, serve the listing of each program's cases
  # when ctest starts: that runs before any test, so before the fixture has made the tests' prefix.
  set(_korvane_wine_listing_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-listing ${_korvane_wine_settings})
  set(_korvane_wine_environment_script ${CMAKE_CURRENT_LIST_DIR}/KorvaneWineEnvironment.cmake)
endif()

# No test reaches its caller's display: a window that opens when none was meant to (a locate
# dialog after a failed search) then fails at once instead of waiting for a person, and a
# developer's desktop never shows a test's window. A test that drives a window makes its
# display itself (or, under Wine, joins the dialog prefix's; see KorvaneWinePrefix.cmake).
set(KORVANE_NO_DISPLAY "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:")

function(korvane_wine_test_properties)
  if(NOT KORVANE_WINE)
    return()
  endif()
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT ${KORVANE_WINE_ENVIRONMENT})
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${KORVANE_NO_DISPLAY})
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED ${KORVANE_WINE_FIXTURE})
endfunction()

function(korvane_wine_dialog_test_properties)
  if(NOT KORVANE_WINE)
    return()
  endif()
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT ${KORVANE_WINE_DIALOG_ENVIRONMENT}
                                                        "KORVANE_WINE_DESKTOP=${KORVANE_WINE_DESKTOP_DIR}")
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${KORVANE_NO_DISPLAY})
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED ${KORVANE_WINE_DIALOG_FIXTURE})
endfunction()

function(korvane_use_registry_test_seam)
  set_property(TARGET ${ARGN} PROPERTY KORVANE_REGISTRY_TEST_SEAM ON)
endfunction()

function(korvane_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(KORVANE_WINE)
    # The program ends only once every thread it started has started (see the file).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/started_threads_win32.cpp)
  endif()
  korvane_use_registry_test_seam(${name})
  korvane_warnings(${name})
  foreach(owned ENVIRONMENT ENVIRONMENT_MODIFICATION FIXTURES_REQUIRED)
    if(owned IN_LIST ARG_PROPERTIES)
      message(FATAL_ERROR "korvane_add_gtest(${name}): ${owned} is set for every case here")
    endif()
  endforeach()
  # A case runs in well under a second, a few seconds under Wine or a sanitizer; one that
  # hangs fails after this, not after ctest's default. PROPERTIES TIMEOUT <s> gives a
  # program's cases another (those that start processes, or run for long on purpose). A
  # sanitizer makes a case several times slower, and a case whose cost is the point (a
  # million locations loaded) takes half a minute there on two busy cores: the sanitizer
  # builds give every case three times as long.
  if(NOT "TIMEOUT" IN_LIST ARG_PROPERTIES)
    if(KORVANE_SANITIZE)
      list(APPEND ARG_PROPERTIES TIMEOUT 90)
    else()
      list(APPEND ARG_PROPERTIES TIMEOUT 30)
    endif()
  endif()
  # The listing's timeout is only a ceiling: the first listing under Wine after a clean build
  # also makes the listing's prefix, and a CI machine may be slow.
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 TEST_LIST ${name}_TESTS PROPERTIES ${ARG_PROPERTIES})

  # ctest includes these files in the order they are appended: under Wine the first points
  # Wine at the listing's prefix, gtest's lists the cases, the last restores ctest's
  # environment and gives the cases the run's prefix; in every build the last takes the
  # caller's display from the cases. A list goes in one bracket argument, so that its paths,
  # '=' and ',' come through as they are.
  set(after "${CMAKE_CURRENT_BINARY_DIR}/${name}_after_listing.cmake")
  set(case_properties ENVIRONMENT_MODIFICATION "[==[${KORVANE_NO_DISPLAY}]==]")
  if(KORVANE_WINE)
    set(before "${CMAKE_CURRENT_BINARY_DIR}/${name}_wine_before_listing.cmake")
    file(WRITE "${before}" "include([==[${_korvane_wine_environment_script}]==])\n"
                           "korvane_wine_environment_enter([==[${_korvane_wine_listing_environment}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${before}")
    list(APPEND case_properties ENVIRONMENT "[==[${KORVANE_WINE_ENVIRONMENT}]==]"
                                FIXTURES_REQUIRED "[==[${KORVANE_WINE_FIXTURE}]==]")
    set(leave "korvane_wine_environment_leave()\n")
  else()
    set(leave "")
  endif()
  list(JOIN case_properties " " case_properties)
  file(WRITE "${after}" "${leave}"
                        "if(${name}_TESTS)\n"
                        "  set_tests_properties(\${${name}_TESTS} PROPERTIES ${case_properties})\n"
                        "endif()\n")
  gtest_discover_tests(${name} ${discovery})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${after}")
endfunction()
