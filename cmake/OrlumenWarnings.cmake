option(ORLUMEN_WERROR "Treat warnings as errors" OFF)

function(orlumen_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow
                                           $<$<BOOL:${ORLUMEN_WERROR}>:-Werror>)
endfunction()
