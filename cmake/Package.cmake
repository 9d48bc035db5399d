# The Debian package, made by `cpack -G DEB` in a tree that tools/package configures: the
# programs, the shared library, its headers and package files, the man pages and the README.
set(TAVREL_PACKAGE_MAINTAINER "Tavrel maintainers <maintainers@users.noreply.c-seed-ebe4e6af.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(TAVREL_PACKAGE_HOMEPAGE "https://c-seed-ebe4e6af.example/tavrel"
    CACHE STRING "Homepage field of the Debian package")

# What the package carries, built alone by tools/package (cpack then builds nothing more).
add_custom_target(tavrel_package_contents)
add_dependencies(tavrel_package_contents tavrel)
if(TAVREL_MAN_PAGES)
  add_dependencies(tavrel_package_contents ${TAVREL_MAN_PROGRAMS} man_pages)
endif()

set(TAVREL_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrel)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${TAVREL_PACKAGE_DOC_DIR})

set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "live heat map of a thermal sensor on a serial line, and a serial-port library")
# CPack puts the summary first and indents each line; an empty line parts the paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
heatmap asks a 32 x 24 thermal sensor on a USB serial line for frames and draws
them in the terminal: scrolling shade characters, or a live view in place with
colour, temperatures and keys. It records and replays what the sensor sent,
writes PNG pictures and CSV numbers, and serves the frames to browsers.
heatmap-demo and heatmap-sim show it without hardware; tavrel-ports lists the
serial ports of the machine.

The library, libtavrel, opens and configures serial ports through termios2
(any baud rate), reads and writes them, drives the modem lines and lists the
ports; its headers, CMake package and pkg-config file are included.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVREL_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends from what the binaries link (dpkg-shlibdeps), and a shlibs file for the library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The library's cache is renewed by dpkg's ldconfig trigger (CPack's own scripts call it too).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/package/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# A package from a tree configured otherwise would lack the shared library, carry it under
# /usr/local or lack the man pages: cpack stops with what to do instead.
set(problems "")
if(NOT BUILD_SHARED_LIBS)
  list(APPEND problems "the package carries the shared library: configure with -DBUILD_SHARED_LIBS=ON")
endif()
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  list(APPEND problems "the package installs into /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr")
endif()
if(NOT TAVREL_MAN_PAGES)
  list(APPEND problems "the package carries the man pages: install help2man and configure again")
endif()
list(JOIN problems "\n  " problems)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/PackageCheck.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT "@problems@" STREQUAL "")
  message(FATAL_ERROR "not a tree for the Debian package (tools/package makes one):\n  @problems@")
endif()
]] @ONLY)

include(CPack)
