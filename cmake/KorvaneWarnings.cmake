# Warnings for every target of the project; errors too when KORVANE_WERROR is on (CI).
function(korvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           $<$<BOOL:${KORVANE_WERROR}>:-Werror>)
endfunction()
