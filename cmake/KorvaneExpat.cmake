# Expat, the XML parser with which the tool reads XML playlists, as the target
# korvane_expat. Linux links Debian's libexpat1. Debian has no Expat for mingw-w64, so the
# Windows builds compile it statically from Debian's sources of the same version, which
# .ci/install-packages unpacks; its licence goes into their packages beside the tool.
add_library(korvane_expat INTERFACE)
if(WIN32)
  set(KORVANE_EXPAT_SOURCE_DIR /usr/local/src/korvane/expat
      CACHE PATH "Expat's sources (Debian's orig tarball, unpacked) for the Windows builds")
  if(NOT EXISTS "${KORVANE_EXPAT_SOURCE_DIR}/expat/CMakeLists.txt")
    message(FATAL_ERROR "No Expat sources in '${KORVANE_EXPAT_SOURCE_DIR}': run .ci/install-packages, which "
                        "fetches them, or set KORVANE_EXPAT_SOURCE_DIR to an unpacked Expat source tree")
  endif()
  # Its own build, with its own warnings: ours are not forced on its sources.
  function(korvane_build_expat)
    set(EXPAT_SHARED_LIBS OFF)
    set(EXPAT_BUILD_TOOLS OFF)
    set(EXPAT_BUILD_EXAMPLES OFF)
    set(EXPAT_BUILD_TESTS OFF)
    set(EXPAT_BUILD_DOCS OFF)
    set(EXPAT_BUILD_FUZZERS OFF)
    set(EXPAT_BUILD_PKGCONFIG OFF)
    set(EXPAT_ENABLE_INSTALL OFF)
    set(EXPAT_WARNINGS_AS_ERRORS OFF)
    add_subdirectory("${KORVANE_EXPAT_SOURCE_DIR}/expat" "${CMAKE_BINARY_DIR}/expat" EXCLUDE_FROM_ALL SYSTEM)
  endfunction()
  korvane_build_expat()
  # Linked statically: its header must not declare its functions as a DLL's imports.
  target_compile_definitions(korvane_expat INTERFACE XML_STATIC)
  target_link_libraries(korvane_expat INTERFACE expat)
  set(KORVANE_EXPAT_LICENSE "${KORVANE_EXPAT_SOURCE_DIR}/expat/COPYING")
else()
  find_package(EXPAT REQUIRED)
  target_link_libraries(korvane_expat INTERFACE EXPAT::EXPAT)
endif()
