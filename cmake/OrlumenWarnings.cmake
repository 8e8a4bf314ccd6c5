option(ORLUMEN_WERROR "Treat warnings as errors" OFF)

# MSVC (and clang-cl, which takes its options) gets its own spelling of the same intent: the high
# warning level, and every warning an error when ORLUMEN_WERROR is on.
function(orlumen_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${ORLUMEN_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow
                                             $<$<BOOL:${ORLUMEN_WERROR}>:-Werror>)
  endif()
endfunction()
