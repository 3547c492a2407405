# TagLib, with which the tool reads what a media file says of itself (its title, artist,
# album and duration), as the target korvane_taglib. Linux links Debian's libtag1v5.
# Debian has no TagLib for mingw-w64, so the Windows builds compile it statically from
# Debian's sources of the same version, which .ci/install-packages unpacks; its licences go
# into their packages beside the tool.
add_library(korvane_taglib INTERFACE)
if(WIN32)
  set(KORVANE_TAGLIB_SOURCE_DIR /usr/local/src/korvane/taglib
      CACHE PATH "TagLib's sources (Debian's orig tarball, unpacked) for the Windows builds")
  if(NOT EXISTS "${KORVANE_TAGLIB_SOURCE_DIR}/taglib/CMakeLists.txt")
    message(FATAL_ERROR "No TagLib sources in '${KORVANE_TAGLIB_SOURCE_DIR}': run .ci/install-packages, which "
                        "fetches them, or set KORVANE_TAGLIB_SOURCE_DIR to an unpacked TagLib source tree")
  endif()
  # Its own build, with its own warnings: ours are not forced on its sources. The library
  # alone: no tests, examples or C bindings, and no zlib, which only ID3v2's compressed
  # frames would need.
  function(korvane_build_taglib)
    # Its options are settings of this scope: its old cmake_minimum_required would otherwise
    # let option() put its own defaults in their place.
    set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
    # Its library takes the visibility settings that every target here is made with, as
    # CMake's own policy since 3.3 has it (else CMake warns that it ignores them).
    set(CMAKE_POLICY_DEFAULT_CMP0063 NEW)
    set(BUILD_SHARED_LIBS OFF)
    set(BUILD_TESTING OFF)
    set(BUILD_EXAMPLES OFF)
    set(BUILD_BINDINGS OFF)
    set(WITH_ZLIB OFF)
    add_subdirectory("${KORVANE_TAGLIB_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/taglib" EXCLUDE_FROM_ALL SYSTEM)
  endfunction()
  korvane_build_taglib()
  # Its headers as Debian installs them, in one folder that its users name them from
  # (<fileref.h>): here the folders of its sources, and the build's taglib_config.h.
  file(GLOB_RECURSE taglib_headers "${KORVANE_TAGLIB_SOURCE_DIR}/taglib/*.h")
  set(taglib_header_dirs "${CMAKE_BINARY_DIR}/taglib")
  foreach(header IN LISTS taglib_headers)
    get_filename_component(header_dir "${header}" DIRECTORY)
    list(APPEND taglib_header_dirs "${header_dir}")
  endforeach()
  list(REMOVE_DUPLICATES taglib_header_dirs)
  target_include_directories(korvane_taglib SYSTEM INTERFACE ${taglib_header_dirs})
  # Linked statically: its headers must not declare its classes as a DLL's imports.
  target_compile_definitions(korvane_taglib INTERFACE TAGLIB_STATIC)
  target_link_libraries(korvane_taglib INTERFACE tag)
  # It may be used under the LGPL or the MPL: both go with it.
  set(KORVANE_TAGLIB_LICENSES "${KORVANE_TAGLIB_SOURCE_DIR}/COPYING.LGPL" "${KORVANE_TAGLIB_SOURCE_DIR}/COPYING.MPL")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
  target_link_libraries(korvane_taglib INTERFACE PkgConfig::TAGLIB)
endif()
