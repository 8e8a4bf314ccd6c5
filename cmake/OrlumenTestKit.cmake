# The test kit's part of the Development component (Linux only: on Windows the framework reaches
# the system's Win32 and there is no kit): the libraries behind Orlumen::Testing in the CMake
# package, <orlumen/testing.h>, and orlumen-testing.pc for a plain compiler line.
if(TARGET orlumen_testing)
  set_target_properties(orlumen_testing PROPERTIES EXPORT_NAME Testing)
  set_target_properties(orlumen_platform_scripted PROPERTIES EXPORT_NAME PlatformScripted)
  install(TARGETS orlumen_testing orlumen_platform_scripted EXPORT OrlumenTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  install(FILES include/orlumen/testing.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orlumen
          COMPONENT Development)
  # The kit, the framework, then the platform that implements what both call.
  set(ORLUMEN_TESTING_PC_LIBS
      "-lorlumen_testing -lorlumen_framework -lorlumen_math -lorlumen_platform_scripted")
  configure_file(packaging/orlumen-testing.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen-testing.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen-testing.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endif()
