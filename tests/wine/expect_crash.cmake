# Runs PROGRAM under WINE and expects it to end by itself with a non-zero exit code and Wine's
# report of the unhandled exception on standard error. A program that sits in Wine's debugger
# never ends; CTest's timeout catches that.
execute_process(COMMAND ${WINE} ${PROGRAM}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the crashing program ended with exit code 0:\n${errors}")
endif()
if(NOT errors MATCHES "crashing on purpose")
  message(FATAL_ERROR "the program did not run (exit code ${result}):\n${errors}")
endif()
if(NOT errors MATCHES "Unhandled")
  message(FATAL_ERROR "no report of the crash on standard error (exit code ${result}):\n${errors}")
endif()
message(STATUS "ended with exit code ${result}")
