# The library's registration as an installer does it, with Wine's regsvr32, checked with
# Wine's reg in the class registry of the prefix:
#
#   cmake -D ACTION=register|unregister -D WINE_LOADER=<loader> -D LIBRARY=<korvane.dll>
#         [-D USER_KEYS=<key;...>] -P regsvr32_registration.cmake
#
# register    regsvr32 enters the server; the ProgID key and the class key then hold
#             exactly what a COM runtime needs to find it, with the library's full path.
# unregister  regsvr32 /u removes it; neither key is left. USER_KEYS, per-user keys that the
#             run's hosts wrote, are deleted too, so that the prefix is left as it was.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/wine_programs.cmake)

set(class_id "{D7E24B73-47BE-11D0-8D59-00A024715F2D}")
set(progid_key "HKEY_CLASSES_ROOT\\Brevant Korvane")
set(class_key "HKEY_CLASSES_ROOT\\CLSID\\${class_id}")

# /s: no message box, which would wait for a click. regsvr32 exits 0 only when the entry
# point was found and answered success.
if(ACTION STREQUAL "register")
  wine_run(regsvr32 regsvr32 /s "${LIBRARY}")
  if(NOT regsvr32_RESULT EQUAL 0)
    message(FATAL_ERROR "regsvr32 /s ${LIBRARY} exited ${regsvr32_RESULT}: ${regsvr32_OUTPUT}")
  endif()
  wine_path(library_path "${LIBRARY}")
  expect_registry_tree("${progid_key}" "
${progid_key}
    (Default)    REG_SZ    Brevant Korvane

${progid_key}\\CLSID
    (Default)    REG_SZ    ${class_id}
")
  expect_registry_tree("${class_key}" "
${class_key}
    (Default)    REG_SZ    Brevant Korvane

${class_key}\\InprocServer32
    (Default)    REG_SZ    ${library_path}
    ThreadingModel    REG_SZ    Both

${class_key}\\ProgID
    (Default)    REG_SZ    Brevant Korvane
")
elseif(ACTION STREQUAL "unregister")
  wine_run(regsvr32 regsvr32 /s /u "${LIBRARY}")
  if(NOT regsvr32_RESULT EQUAL 0)
    message(SEND_ERROR "regsvr32 /s /u ${LIBRARY} exited ${regsvr32_RESULT}: ${regsvr32_OUTPUT}")
  endif()
  expect_no_registry_key("${progid_key}")
  expect_no_registry_key("${class_key}")
  foreach(key IN LISTS USER_KEYS)
    # Gone already is as good as deleted; the query below tells.
    wine_run(delete reg delete "${key}" /f)
    expect_no_registry_key("${key}")
  endforeach()
else()
  message(FATAL_ERROR "ACTION must be register or unregister, got '${ACTION}'")
endif()
