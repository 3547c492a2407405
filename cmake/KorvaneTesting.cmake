# korvane_add_gtest(NAME SOURCES src... [LIBRARIES lib...])
# Builds one GoogleTest program and registers its cases with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

function(korvane_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  korvane_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
