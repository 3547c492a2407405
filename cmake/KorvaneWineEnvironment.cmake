# Setting the Wine environment inside a running CMake or CTest process, for the Wine programs
# that it starts itself. Two users: the prefix fixture's script, and ctest, which includes
# this file around the listing of each Windows test program's cases (see KorvaneTesting.cmake).
# The listing runs in ctest's own process, before any test and so before the fixture has made
# the tests' prefix; it gets a prefix of its own, and ctest's environment is put back after it.

# Sets each VAR=value entry of the list in the process environment, remembering what was there.
macro(korvane_wine_environment_enter environment)
  set(korvane_wine_entered "")
  foreach(korvane_wine_entry IN ITEMS ${environment})
    string(REGEX MATCH "^[^=]+" korvane_wine_name "${korvane_wine_entry}")
    string(LENGTH "${korvane_wine_name}=" korvane_wine_skip)
    string(SUBSTRING "${korvane_wine_entry}" ${korvane_wine_skip} -1 korvane_wine_value)
    list(APPEND korvane_wine_entered ${korvane_wine_name})
    if(DEFINED ENV{${korvane_wine_name}})
      set(korvane_wine_saved_${korvane_wine_name} "$ENV{${korvane_wine_name}}")
    else()
      unset(korvane_wine_saved_${korvane_wine_name})
    endif()
    set(ENV{${korvane_wine_name}} "${korvane_wine_value}")
  endforeach()
endmacro()

# Puts back what korvane_wine_environment_enter found.
macro(korvane_wine_environment_leave)
  foreach(korvane_wine_name IN LISTS korvane_wine_entered)
    if(DEFINED korvane_wine_saved_${korvane_wine_name})
      set(ENV{${korvane_wine_name}} "${korvane_wine_saved_${korvane_wine_name}}")
    else()
      unset(ENV{${korvane_wine_name}})
    endif()
  endforeach()
endmacro()
