# The packages of what `cmake --install` puts in place (KorvaneInstall.cmake), made by CPack
# from a built tree (`cpack --preset <build>`, see CMakePresets.json):
#
#   Linux     korvane_<version>_<arch>.deb   the library with its soname (libkorvane.so.1),
#             installed below /usr           the registry library that it and the tool link
#                                            (libkorvane-registry.so.1), the header, the CMake
#                                            and pkg-config files, the tool and its manual
#                                            page, and the Debian changelog and copyright
#   Windows   korvane-<version>-win32.zip    korvane.dll, its import library, the header, the
#             (win64 for x86_64)             CMake files and korvane.exe, in one directory
#
# The .deb declares what the libraries and the tool link (libsqlite3-0, which the registry
# library links, the C and C++ runtimes, as dpkg-shlibdeps reads them from the binaries; the
# package's own libraries it provides itself) and recommends the programs the
# file dialog runs.

set(KORVANE_PACKAGE_MAINTAINER "Korvane developers <korvane@korvane.invalid>"
    CACHE STRING "The maintainer that the Linux package names (Debian's Maintainer field)")
# What the Linux dialog uses: the desktop portal, reached through libsystemd (loaded when a
# dialog is first shown, so dpkg-shlibdeps does not see it), else zenity, else kdialog. A
# recommendation, not a dependency: without them, Locate still searches, and answers
# LOCATE_E_NOT_FOUND where it would ask.
set(KORVANE_PACKAGE_RECOMMENDS "libsystemd0, xdg-desktop-portal | zenity | kdialog")

set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media locator component for hosts that keep media by path")
set(CPACK_PACKAGE_DESCRIPTION "Given a media file's stale path, the component answers with a path that
opens now: the path itself, the file's name under the directories remembered
for its category, or the file the user picks in a dialog, whose directory is
then remembered. Hosts load it as an in-process component and call it through
ILocateMedia. The package holds the library, its C and C++ header, the files
that CMake and pkg-config find it by, and the korvane tool, which relinks
playlists and media lists.")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVANE_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The shlibs file tells packages that link libkorvane.so.1 what to depend on.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${KORVANE_PACKAGE_RECOMMENDS}")
  # The dynamic linker's cache learns of the library through dpkg's trigger.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/packaging/triggers)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Debug information stays in the build; the package carries stripped binaries.
  set(CPACK_STRIP_FILES ON)

  # Debian's changelog and copyright, compressed as Debian wants them (gzip -9n: the
  # best compression, and no name or time stamp, so that the package is reproducible).
  # The changelog's newest entry must be of this version.
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/packaging/changelog.in changelog_head LIMIT_COUNT 1)
  if(NOT changelog_head MATCHES "^korvane \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/packaging/changelog.in has no entry for version ${PROJECT_VERSION} at its top")
  endif()
  find_program(KORVANE_GZIP gzip REQUIRED)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/packaging/changelog.in ${changelog} @ONLY)
  add_custom_command(OUTPUT ${changelog}.gz
                     COMMAND ${KORVANE_GZIP} -9n --force --keep ${changelog}
                     DEPENDS ${changelog}
                     COMMENT "Compressing the package's changelog")
  add_custom_target(korvane_package_changelog ALL DEPENDS ${changelog}.gz)
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane)
  install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/cmake/packaging/copyright DESTINATION ${doc_dir})
endif()

include(CPack)
