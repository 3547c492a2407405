# Run by ctest, not by the configure step: KorvaneTesting.cmake has ctest include this file and
# call these two around the listing of each Windows test program's cases. The listing runs in
# ctest's own process environment, before any test, so before the fixture has made the tests'
# prefix; these point it at a prefix of its own and then put ctest's environment back.

# Sets each VAR=value entry of the list in the environment, remembering what was there.
macro(korvane_wine_listing_begin environment)
  set(korvane_wine_listing_names "")
  foreach(korvane_wine_entry IN ITEMS ${environment})
    string(REGEX MATCH "^[^=]+" korvane_wine_name "${korvane_wine_entry}")
    string(LENGTH "${korvane_wine_name}=" korvane_wine_skip)
    string(SUBSTRING "${korvane_wine_entry}" ${korvane_wine_skip} -1 korvane_wine_value)
    list(APPEND korvane_wine_listing_names ${korvane_wine_name})
    if(DEFINED ENV{${korvane_wine_name}})
      set(korvane_wine_saved_${korvane_wine_name} "$ENV{${korvane_wine_name}}")
    else()
      unset(korvane_wine_saved_${korvane_wine_name})
    endif()
    set(ENV{${korvane_wine_name}} "${korvane_wine_value}")
  endforeach()
endmacro()

# Puts back what korvane_wine_listing_begin found.
macro(korvane_wine_listing_end)
  foreach(korvane_wine_name IN LISTS korvane_wine_listing_names)
    if(DEFINED korvane_wine_saved_${korvane_wine_name})
      set(ENV{${korvane_wine_name}} "${korvane_wine_saved_${korvane_wine_name}}")
    else()
      unset(ENV{${korvane_wine_name}})
    endif()
  endforeach()
endmacro()
