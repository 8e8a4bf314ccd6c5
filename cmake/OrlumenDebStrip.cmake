# Strips the Debian packages' files as Debian's dh_strip does (CPACK_PRE_BUILD_SCRIPTS: run on the
# staged files before cpack packs them): executables lose their symbols and debug information,
# shared objects what their dynamic linking does not need, both the .comment and .note sections
# (compiler versions, which no one running them needs); static libraries keep their symbols, which a linker needs, and lose the rest, with
# deterministic archive headers.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(_common --remove-section=.comment --remove-section=.note)
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS _files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" _magic LIMIT 8 HEX)
  if(_magic MATCHES "^7f454c46" AND file MATCHES "\\.so(\\.[0-9.]+)?$")
    set(_args --strip-unneeded ${_common})
  elseif(_magic MATCHES "^7f454c46")
    set(_args ${_common})
  elseif(_magic STREQUAL "213c617263683e0a") # "!<arch>\n"
    set(_args --strip-debug ${_common} --enable-deterministic-archives
              -R ".gnu.lto_*" -R ".gnu.debuglto_*")
  else()
    continue()
  endif()
  execute_process(COMMAND "${CPACK_ORLUMEN_STRIP}" ${_args} "${file}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${CPACK_ORLUMEN_STRIP} ${_args} ${file} failed")
  endif()
endforeach()
