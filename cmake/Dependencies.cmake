# What the programs need from Debian, looked up before their directories are read, so that a
# missing package is one line naming it and the command that installs it, not CMake's search
# text. The directories' own find_package calls then find what was found here.
#
# tavrel_require(NAME <shown name> PACKAGE <Debian package> [FIND <package> [CONFIG]]
#                [PKG_CONFIG <module>])
#   looks the dependency up with find_package(<package>) (FIND, default: NAME) or, with
#   PKG_CONFIG, as a pkg-config module; a missing one is reported by tavrel_stop_if_missing().

function(tavrel_require)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "CONFIG" "NAME;PACKAGE;FIND;PKG_CONFIG" "")
  if(ARG_PKG_CONFIG)
    # A module cannot be looked for without pkg-config, which is reported on its own.
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
      pkg_check_modules(tavrel_dependency_${ARG_NAME} QUIET ${ARG_PKG_CONFIG})
    endif()
    set(found ${tavrel_dependency_${ARG_NAME}_FOUND})
  else()
    if(NOT ARG_FIND)
      set(ARG_FIND ${ARG_NAME})
    endif()
    if(ARG_CONFIG)
      find_package(${ARG_FIND} QUIET CONFIG)
    else()
      find_package(${ARG_FIND} QUIET)
    endif()
    set(found ${${ARG_FIND}_FOUND})
  endif()
  if(NOT found)
    set_property(GLOBAL APPEND PROPERTY TAVREL_MISSING_NAMES ${ARG_NAME})
    set_property(GLOBAL APPEND PROPERTY TAVREL_MISSING_PACKAGES ${ARG_PACKAGE})
  endif()
endfunction()

# Ends the configuration when anything is missing: one line for each missing dependency (a
# plain notice, which CMake neither wraps nor follows with a call stack) and, with more than one,
# the line that installs them all.
function(tavrel_stop_if_missing)
  get_property(names GLOBAL PROPERTY TAVREL_MISSING_NAMES)
  get_property(packages GLOBAL PROPERTY TAVREL_MISSING_PACKAGES)
  if(NOT names)
    return()
  endif()
  foreach(name package IN ZIP_LISTS names packages)
    message(NOTICE "${name} not found: install it with `apt-get install ${package}`")
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(LENGTH packages count)
  if(count GREATER 1)
    list(JOIN packages " " all)
    message(NOTICE "Install them all with `apt-get install ${all}`")
  endif()
  message(FATAL_ERROR "The programs cannot be built without the packages named above "
                      "(apt-get as root, or with sudo, after `apt-get update`; "
                      "-DTAVREL_BUILD_EXTRAS=OFF builds the library alone).")
endfunction()

tavrel_require(NAME pkg-config FIND PkgConfig PACKAGE pkg-config)
tavrel_require(NAME CLI11 FIND CLI11 CONFIG PACKAGE libcli11-dev)
tavrel_require(NAME libpng FIND PNG PACKAGE libpng-dev)
tavrel_require(NAME tinfo PKG_CONFIG tinfo PACKAGE libncurses-dev)
tavrel_require(NAME libmicrohttpd PKG_CONFIG libmicrohttpd PACKAGE libmicrohttpd-dev)
tavrel_require(NAME libmosquitto PKG_CONFIG libmosquitto PACKAGE libmosquitto-dev)
tavrel_require(NAME OpenSSL PACKAGE libssl-dev)
tavrel_require(NAME nlohmann_json FIND nlohmann_json CONFIG PACKAGE nlohmann-json3-dev)
tavrel_require(NAME Threads PACKAGE libc6-dev)
tavrel_stop_if_missing()
