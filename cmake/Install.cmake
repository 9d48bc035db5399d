include(CMakePackageConfigHelpers)

install(TARGETS tavrel EXPORT TavrelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/Tavrel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(TAVREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
install(EXPORT TavrelTargets NAMESPACE Tavrel:: DESTINATION ${TAVREL_CMAKE_DIR})
configure_package_config_file(cmake/TavrelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TavrelConfig.cmake INSTALL_DESTINATION ${TAVREL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TavrelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TavrelConfig.cmake ${CMAKE_BINARY_DIR}/TavrelConfigVersion.cmake
  DESTINATION ${TAVREL_CMAKE_DIR})

# The .pc file finds the prefix from its own place, so the install can go anywhere.
set(TAVREL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TAVREL_PC_TO_PREFIX /${TAVREL_PC_DIR} /)
configure_file(cmake/tavrel.pc.in ${CMAKE_BINARY_DIR}/tavrel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tavrel.pc DESTINATION ${TAVREL_PC_DIR})
