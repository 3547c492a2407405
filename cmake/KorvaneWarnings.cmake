# Warnings for every target of the project; errors too when KORVANE_WERROR is on (CI).
# Clang also checks the lock contracts written in the code (platform/thread_safety.h).
function(korvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           $<$<CXX_COMPILER_ID:Clang>:-Wthread-safety>
                                           $<$<BOOL:${KORVANE_WERROR}>:-Werror>)
endfunction()
