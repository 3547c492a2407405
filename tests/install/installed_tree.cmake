# Installs the build into a scratch prefix, or unpacks its package there, and builds and
# runs a host against that tree, as a host's developer would:
#
#   cmake -D BUILD_DIR=<build> -D WORK_DIR=<scratch> -D HOST_PROJECT=<dir of the host project>
#         -D GENERATOR=<generator> -D LIBDIR=<the tree's lib directory, relative>
#         -D PLATFORM=linux|windows [-D TOOL=<tool's file name>]
#         [-D MANUAL_PAGE=<the tool's manual page, relative>]
#         [-D FROM=install|package, and for a package -D CPACK=<cpack>]
#         linux:   -D C_COMPILER=<cc> -D PKG_CONFIG=<pkg-config> -D NM=<nm> [-D HOST_C_FLAGS=<flags>]
#                  package: -D DPKG_DEB=<dpkg-deb> -D LINTIAN=<lintian>
#         windows: -D TOOLCHAIN_FILE=<file> -D WINE_LOADER=<loader>
#         -P installed_tree.cmake
#
# FROM=install (the default) takes the tree from `cmake --install`; FROM=package makes the
# build's package with CPack and takes the tree from it: the .deb unpacked by dpkg-deb (its
# /usr is the tree), which must also be free of lintian errors and of its remarks on the
# manual page, and declare its dependencies, or the Windows zip unpacked (its one
# directory is the tree).
#
# The tree must hold the library, the header and the package files where hosts look. The
# host is built with find_package(korvane), and on Linux once more with pkg-config alone;
# each build runs. On Linux the installed tool (TOOL, when the build has one) must find
# the installed library from where it is installed, and the installed registry library
# must give no name of the tests' seam (the build's test build of it has one). HOST_C_FLAGS
# go to every compile and link of the host (the sanitizer builds give their sanitizers).
cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  string(REPLACE "\r" "" output "${output}")
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
if(FROM STREQUAL "package")
  set(packages "${WORK_DIR}/package")
  run("cpack" "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${packages}")
  if(PLATFORM STREQUAL "windows")
    file(GLOB package "${packages}/korvane-*.zip")
  else()
    file(GLOB package "${packages}/korvane_*.deb")
  endif()
  list(LENGTH package count)
  if(NOT count EQUAL 1)
    file(GLOB made "${packages}/*")
    message(FATAL_ERROR "cpack made no single package of the expected name: ${made}")
  endif()
  set(root "${WORK_DIR}/root")
  file(MAKE_DIRECTORY "${root}")
  if(PLATFORM STREQUAL "windows")
    run("unpacking ${package}" "${CMAKE_COMMAND}" -E chdir "${root}" "${CMAKE_COMMAND}" -E tar xf "${package}")
    file(GLOB prefix LIST_DIRECTORIES true "${root}/*")
  else()
    run("lintian" "${LINTIAN}" --fail-on error --display-info "${package}")
    # Nor any remark on the tool's manual page: that it is missing, set with a warning, or
    # has a typo.
    string(REGEX MATCHALL "[^\n]*(manual|manpage|groff|whatis|usr/share/man)[^\n]*" remarks "${run_output}")
    if(remarks)
      message(FATAL_ERROR "lintian remarks on the manual page:\n${remarks}")
    endif()
    foreach(field_and_package Depends=libsqlite3-0 Depends=libexpat1 Depends=libtag1v5 Recommends=libsystemd0)
      string(REPLACE "=" ";" field_and_package "${field_and_package}")
      list(GET field_and_package 0 field)
      list(GET field_and_package 1 wanted)
      run("dpkg-deb --field ${field}" "${DPKG_DEB}" --field "${package}" ${field})
      if(NOT run_output MATCHES "(^|, )${wanted}( |,|\n|$)")
        message(FATAL_ERROR "The package's ${field} field does not name ${wanted}: ${run_output}")
      endif()
    endforeach()
    run("unpacking ${package}" "${DPKG_DEB}" -x "${package}" "${root}")
    set(prefix "${root}/usr")
  endif()
else()
  set(prefix "${WORK_DIR}/prefix")
  run("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
endif()

set(package_dir "${prefix}/${LIBDIR}/cmake/korvane")
set(expected_files include/korvane/korvane.h include/korvane/com_abi.h
                   ${LIBDIR}/cmake/korvane/korvaneConfig.cmake ${LIBDIR}/cmake/korvane/korvaneConfigVersion.cmake
                   ${LIBDIR}/cmake/korvane/korvaneTargets.cmake)
if(PLATFORM STREQUAL "windows")
  list(APPEND expected_files bin/korvane.dll ${LIBDIR}/libkorvane.dll.a)
else()
  list(APPEND expected_files ${LIBDIR}/libkorvane.so ${LIBDIR}/libkorvane.so.1 ${LIBDIR}/libkorvane-registry.so.1
                             ${LIBDIR}/pkgconfig/korvane.pc)
endif()
if(TOOL)
  list(APPEND expected_files bin/${TOOL} ${MANUAL_PAGE})
  if(PLATFORM STREQUAL "windows")
    # The tool has Expat and TagLib compiled in, whose licences go with it.
    list(APPEND expected_files share/doc/korvane/COPYING.expat share/doc/korvane/COPYING.taglib-lgpl
                               share/doc/korvane/COPYING.taglib-mpl)
  endif()
endif()
foreach(file IN LISTS expected_files)
  if(NOT EXISTS "${prefix}/${file}")
    file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
    message(FATAL_ERROR "The installed tree has no ${file}; it holds:\n${installed}")
  endif()
endforeach()

if(PLATFORM STREQUAL "linux")
  # Its dynamic symbols: the package's binaries are stripped of the others.
  set(registry "${prefix}/${LIBDIR}/libkorvane-registry.so.1")
  run("listing the exports of ${registry}" "${NM}" -D -C --defined-only "${registry}")
  string(REGEX MATCH "[^\n]*Test[^\n]*" test_name "${run_output}")
  if(test_name)
    message(FATAL_ERROR "The installed registry library exports a name of the tests: ${test_name}")
  endif()
endif()

# The scene every host run looks at: a clip that moved from moved/ to media/.
file(MAKE_DIRECTORY "${WORK_DIR}/media")
file(TOUCH "${WORK_DIR}/media/clip.avi")

# The host of the package. A cross build finds packages only below its target's root, so
# it is pointed at the package itself, as cross-building hosts do; a Linux host finds it
# below the prefix.
set(host_build "${WORK_DIR}/host-package")
if(PLATFORM STREQUAL "windows")
  set(find_package_settings "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" "-Dkorvane_DIR=${package_dir}")
else()
  set(find_package_settings "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_PREFIX_PATH=${prefix}"
                            "-DCMAKE_C_FLAGS=${HOST_C_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${HOST_C_FLAGS}")
endif()
run("configuring the host against the package" "${CMAKE_COMMAND}" -G "${GENERATOR}" -S "${HOST_PROJECT}"
    -B "${host_build}" ${find_package_settings})
run("building the host against the package" "${CMAKE_COMMAND}" --build "${host_build}")

if(PLATFORM STREQUAL "windows")
  # Through Wine, with the installed bin on the PATH where the host's loader looks for the
  # DLL, Windows paths throughout, and no display (as on Linux below). Its location goes
  # into the prefix's registry, and is taken out again.
  function(windows_path variable path)
    run("winepath -w ${path}" "${WINE_LOADER}" winepath -w "${path}")
    string(STRIP "${run_output}" windows)
    set(${variable} "${windows}" PARENT_SCOPE)
  endfunction()
  windows_path(bin "${prefix}/bin")
  windows_path(work "${WORK_DIR}")
  set(key "HKEY_CURRENT_USER\\Software\\Brevant\\Shared Tools\\Korvane\\Locations\\InstalledHost")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY "WINEPATH=${bin}" "${WINE_LOADER}"
                          "${host_build}/installed_host.exe" "${work}\\media\\" "${work}\\moved\\clip.avi"
                          "${work}\\media\\clip.avi"
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 60)
  execute_process(COMMAND "${WINE_LOADER}" reg delete "${key}" /f OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The host built against the package failed (${result}):\n${output}")
  endif()
  return()
endif()

# Linux hosts: with a registry of the run's own, and no display, so that a failed search
# ends in LOCATE_E_NOT_FOUND at once instead of in a dialog that waits for a person.
set(host_arguments "${WORK_DIR}/media/" "${WORK_DIR}/moved/clip.avi" "${WORK_DIR}/media/clip.avi")
set(isolated "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "XDG_CONFIG_HOME=${WORK_DIR}/config")
run("the host built against the package" ${isolated} "${host_build}/installed_host" ${host_arguments})

# The same host from pkg-config's flags alone, as a Makefile would build it; only the
# tree's own file is seen.
set(pkg_config ${CMAKE_COMMAND} -E env "PKG_CONFIG_LIBDIR=${prefix}/${LIBDIR}/pkgconfig" "${PKG_CONFIG}")
run("pkg-config --cflags" ${pkg_config} --cflags korvane)
separate_arguments(cflags UNIX_COMMAND "${run_output}")
run("pkg-config --libs" ${pkg_config} --libs korvane)
separate_arguments(libs UNIX_COMMAND "${run_output}")
run("pkg-config --variable=libdir" ${pkg_config} --variable=libdir korvane)
string(STRIP "${run_output}" libdir)
set(host_pkgconfig "${WORK_DIR}/host-pkgconfig")
separate_arguments(host_flags UNIX_COMMAND "${HOST_C_FLAGS}")
run("building the host with pkg-config" "${C_COMPILER}" -std=c11 -Wall -Wextra -Wpedantic -Werror ${host_flags} ${cflags}
    "${HOST_PROJECT}/installed_host.c" -o "${host_pkgconfig}" ${libs} "-Wl,-rpath,${libdir}")
run("the host built with pkg-config" ${isolated} "${host_pkgconfig}" ${host_arguments})

if(TOOL)
  # Installed apart from the build, the tool still loads the installed library.
  run("the installed tool" ${isolated} "${prefix}/bin/${TOOL}" locate "${WORK_DIR}/media/clip.avi")
  # Its answer, then the run's summary line (standard error is read with it).
  string(FIND "${run_output}" "${WORK_DIR}/media/clip.avi\tvalid\nkorvane locate: 1 entry: 1 valid" answer_at)
  if(NOT answer_at EQUAL 0)
    message(FATAL_ERROR "The installed tool answered:\n${run_output}")
  endif()
endif()
