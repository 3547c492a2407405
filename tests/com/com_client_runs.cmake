# Two host processes in a row, each creating the component through COM with the given
# threading model, and what the first left in the current user's registry:
#
#   cmake -D WINE_LOADER=<loader> -D CLIENT=<com_client.exe> -D MODEL=apartment|multithreaded
#         -D CATEGORY=<category> -D WORK_DIR=<scratch directory> -P com_client_runs.cmake
#
# WORK_DIR is made anew with media/clip.avi in it. The first process adds WORK_DIR\media\
# as a location of CATEGORY and finds WORK_DIR\moved\clip.avi (no such directory) there;
# the second adds nothing and must find it all the same, from the location the first one
# saved. Every path asked for is found, so no locate dialog is needed; without a display
# (wine_run), one that opens all the same fails the run at once.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/wine_programs.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/media")
file(TOUCH "${WORK_DIR}/media/clip.avi")
wine_path(work "${WORK_DIR}")
set(location "${work}\\media\\")
set(missing "${work}\\moved\\clip.avi")
set(expected "${location}clip.avi")

# Each step that fails says so on its own; all are run, so that one run shows them all.
function(run_client what)
  wine_run(client "${CLIENT}" ${MODEL} "${CATEGORY}" "${missing}" "${expected}" ${ARGN})
  if(NOT client_RESULT EQUAL 0)
    message(SEND_ERROR "${what} (${MODEL}) exited ${client_RESULT}:\n${client_OUTPUT}")
  endif()
endfunction()

run_client("the host that adds the location" "${location}")
run_client("the host that relies on the remembered location")

# The saved list, as the registry lays it out: the category's key with one value per
# location, named by its index. The second process found and added nothing, so it wrote nothing.
set(category_key "HKEY_CURRENT_USER\\Software\\Brevant\\Shared Tools\\Korvane\\Locations\\${CATEGORY}")
expect_registry_tree("${category_key}" "
${category_key}
    0    REG_SZ    ${location}
")
