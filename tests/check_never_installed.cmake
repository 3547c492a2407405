# Checks that no install rule of a build puts a file of the build anywhere: neither
# `cmake --install` nor CPack, which runs the same scripts, ships it.
#   cmake -DBUILD_DIR=<build> -DFILE=<a file the build makes> -P check_never_installed.cmake
# The rules are the build's install script and the scripts of its directories, which it
# includes: only those, not the scripts of other projects that tests build inside the tree.
get_filename_component(directory "${FILE}" DIRECTORY)
set(pending "${BUILD_DIR}/cmake_install.cmake")
set(read 0)
while(pending)
  list(POP_FRONT pending script)
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "no install script ${script} to read")
  endif()
  file(READ "${script}" rules)
  math(EXPR read "${read} + 1")
  # By the directory: a rule installs a library by its file and by the links to it there.
  string(FIND "${rules}" "${directory}/" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${script} installs from ${directory}, where ${FILE} is")
  endif()
  string(REGEX MATCHALL "include\\(\"[^\"]*/cmake_install\\.cmake\"\\)" includes "${rules}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^include\\(\"(.*)\"\\)$" "\\1" included "${include}")
    list(APPEND pending "${included}")
  endforeach()
endwhile()
message(STATUS "none of the ${read} install scripts of ${BUILD_DIR} takes ${FILE}")
