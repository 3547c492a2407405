# What `cmake --install` puts where hosts look for it:
#
#   Windows                          Linux
#   bin/korvane.dll                  lib/libkorvane.so
#   -                                lib/libkorvane-registry.so.1  the registry it stands on
#   lib/libkorvane.dll.a             -
#   include/korvane/korvane.h, com_abi.h (both)
#   lib/cmake/korvane/               (both) find_package(korvane): the target korvane::korvane
#   -                                lib/pkgconfig/korvane.pc
#   bin/korvane.exe                  bin/korvane         the host tool, where the build has it
#   -                                share/man/man1/korvane.1.gz  its manual page, made from its help
#   share/doc/korvane/COPYING.expat  -                   the licence of the Expat in korvane.exe
#   share/doc/korvane/COPYING.taglib-lgpl, COPYING.taglib-mpl   those of its TagLib (either serves)
#
# korvane::korvane is the library with the header's directory. A Windows host reaches the
# entry points through COM or the loader, not through the import library (they are left
# out of it), but the import library lets a host name the target when it links.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KORVANE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvane)

if(TARGET korvane_registry_library)
  # Beside the library, which finds it there from wherever the tree is installed; a host
  # that links the library is linked against it through the package (korvane::registry, a
  # dependency of korvane::korvane) or through the run path.
  set_property(TARGET korvane PROPERTY INSTALL_RPATH "$ORIGIN")
  # Only the component links it, by its soname: no host builds against it, so it has no
  # development link (libkorvane-registry.so). Its test build, korvane_registry_test_library,
  # which has the tests' seam, is never installed (the test RegistryTestBuildIsNeverInstalled).
  install(TARGETS korvane_registry_library EXPORT korvaneTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                                                                         NAMELINK_SKIP)
endif()
install(TARGETS korvane EXPORT korvaneTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/korvane/korvane.h include/korvane/com_abi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvane)

install(EXPORT korvaneTargets NAMESPACE korvane:: DESTINATION ${KORVANE_PACKAGE_DIR})
configure_package_config_file(cmake/korvaneConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/korvaneConfig.cmake
                              INSTALL_DESTINATION ${KORVANE_PACKAGE_DIR})
# The version file also refuses a package of the other word size.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/korvaneConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvaneConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/korvaneConfigVersion.cmake
        DESTINATION ${KORVANE_PACKAGE_DIR})

if(NOT WIN32)
  # The prefix is found from the file's own place, so that the tree works wherever it is
  # installed (`cmake --install --prefix` included) or moved to.
  set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH KORVANE_PC_PREFIX_FROM_PCFILEDIR /prefix/${pkgconfig_dir} /prefix)
  string(REGEX REPLACE "/$" "" KORVANE_PC_PREFIX_FROM_PCFILEDIR "${KORVANE_PC_PREFIX_FROM_PCFILEDIR}")
  configure_file(cmake/korvane.pc.in ${CMAKE_CURRENT_BINARY_DIR}/korvane.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvane.pc DESTINATION ${pkgconfig_dir})
endif()

if(TARGET korvane_tool)
  # The tool loads the library at run time: on Windows the registered one, beside it in
  # bin; on Linux beside it or else by name, where its run path leads to the tree's lib,
  # as it leads to the registry library that the tool links.
  if(NOT WIN32)
    file(RELATIVE_PATH lib_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_property(TARGET korvane_tool PROPERTY INSTALL_RPATH "$ORIGIN/${lib_from_bin}")
  endif()
  install(TARGETS korvane_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET korvane_manual_page_file)
    get_target_property(manual_page korvane_manual_page_file KORVANE_MANUAL_PAGE)
    install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(KORVANE_EXPAT_LICENSE)
    # Expat is compiled into the tool there: its licence goes with it.
    install(FILES ${KORVANE_EXPAT_LICENSE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane RENAME COPYING.expat)
  endif()
  foreach(license IN LISTS KORVANE_TAGLIB_LICENSES)
    # And TagLib, under either of its licences: COPYING.LGPL goes as COPYING.taglib-lgpl.
    string(REGEX REPLACE "^.*[.]" "" form "${license}")
    string(TOLOWER "${form}" form)
    install(FILES ${license} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane RENAME COPYING.taglib-${form})
  endforeach()
endif()

# The packages of that tree, made by CPack.
include(KorvanePackaging)
