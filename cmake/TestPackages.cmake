# What only the tests, the benchmarks and the package's test need from Debian
# (tools/packages-test, tools/packages-package), looked up once, here: a missing package leaves
# its tests out, with one line naming it, so that the programs and the other tests build on a
# machine with any part of them. TAVREL_REQUIRE_TESTS (tools/test, which installs them all)
# makes a missing one an error instead.
#
# tavrel_test_package(<var> PACKAGE <Debian package> LEAVES <what is left out without it>
#                     [PROGRAMS <absolute path>...] [FIND <package>] [PKG_CONFIG <module>])
#   sets <var> to the first program's path (or TRUE) when everything is there, else FALSE; with
#   PKG_CONFIG the module is the imported target PkgConfig::<var>.
#
# For checks, TAVREL_TEST_PACKAGES_MISSING names packages whose look-ups fail as if they were
# not installed (tests/dependencies/test-packages.sh).
set(TAVREL_TEST_PACKAGES_MISSING "" CACHE STRING
    "Debian packages the test look-ups take as not installed (for checks)")

function(tavrel_test_package var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PACKAGE;LEAVES;FIND;PKG_CONFIG" "PROGRAMS")
  set(found TRUE)
  if(ARG_PACKAGE IN_LIST TAVREL_TEST_PACKAGES_MISSING)
    set(found FALSE)
  endif()
  foreach(program IN LISTS ARG_PROGRAMS)
    if(found AND NOT (EXISTS ${program} AND NOT IS_DIRECTORY ${program}))
      set(found FALSE)
    endif()
  endforeach()
  if(found AND ARG_FIND)
    find_package(${ARG_FIND} QUIET)
    set(found ${${ARG_FIND}_FOUND})
  endif()
  if(found AND ARG_PKG_CONFIG)
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
      pkg_check_modules(${var} QUIET IMPORTED_TARGET ${ARG_PKG_CONFIG})
    endif()
    set(found ${${var}_FOUND})
  endif()
  if(found AND ARG_PROGRAMS)
    list(GET ARG_PROGRAMS 0 found)
  elseif(NOT found)
    set(found FALSE)
    set(line "Test package ${ARG_PACKAGE} not installed: ${ARG_LEAVES} left out")
    if(TAVREL_REQUIRE_TESTS)
      message(FATAL_ERROR "${line} (install it with `apt-get install ${ARG_PACKAGE}`)")
    endif()
    message(NOTICE "${line}")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# Leaves the suites out whose packages are missing: for gtest_discover_tests' TEST_FILTER.
# tavrel_tests_without(<var> <suites filter> <package variable> [<suites> <variable>]...)
function(tavrel_tests_without var)
  set(left_out "")
  while(ARGN)
    list(POP_FRONT ARGN suites have)
    if(NOT ${have})
      list(APPEND left_out ${suites})
    endif()
  endwhile()
  if(left_out)
    list(JOIN left_out ":" joined)
    set(${var} TEST_FILTER "-${joined}" PARENT_SCOPE)
  else()
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

tavrel_test_package(TAVREL_HAVE_BENCHMARK PACKAGE libbenchmark-dev FIND benchmark
                    LEAVES "the benchmark viewer_bench is")
if(TAVREL_BUILD_TESTS)
  tavrel_test_package(TAVREL_HAVE_GTEST PACKAGE libgtest-dev FIND GTest
                      LEAVES "the tests and the fuzzer are")
endif()
if(TAVREL_HAVE_GTEST)
  tavrel_test_package(HTTPLIB PACKAGE libcpp-httplib-dev PKG_CONFIG cpp-httplib
                      LEAVES "the serve tests (its HTTP client) are")
  # Debian's interpreter, whatever else is first on the path.
  tavrel_test_package(SYSTEM_PYTHON PACKAGE python3 PROGRAMS /usr/bin/python3
                      LEAVES "the browser test and the tools' tests are")
  tavrel_test_package(TAVREL_HAVE_CHROMIUM PACKAGE chromium PROGRAMS /usr/bin/chromium
                      LEAVES "the browser test is")
  tavrel_test_package(TAVREL_HAVE_TMUX PACKAGE tmux PROGRAMS /usr/bin/tmux
                      LEAVES "the live view's tests in a terminal are")
  tavrel_test_package(TAVREL_HAVE_MOSQUITTO PACKAGE mosquitto
                      PROGRAMS /usr/sbin/mosquitto /usr/bin/mosquitto_passwd
                      LEAVES "the tests against a broker are")
  tavrel_test_package(TAVREL_HAVE_MOSQUITTO_CLIENTS PACKAGE mosquitto-clients
                      PROGRAMS /usr/bin/mosquitto_sub /usr/bin/mosquitto_pub
                      LEAVES "the tests against a broker are")
  tavrel_test_package(TAVREL_HAVE_OPENSSL PACKAGE openssl PROGRAMS /usr/bin/openssl
                      LEAVES "the TLS broker tests (their certificates) are")
  tavrel_test_package(TAVREL_HAVE_GIT PACKAGE git PROGRAMS /usr/bin/git
                      LEAVES "the install test (a parent fetching the library) is")
  tavrel_test_package(TAVREL_HAVE_MAN PACKAGE man-db PROGRAMS /usr/bin/man
                      LEAVES "the package test's rendering of the man pages is")
  tavrel_test_package(TAVREL_HAVE_DPKG_DEV PACKAGE dpkg-dev PROGRAMS /usr/bin/dpkg-shlibdeps
                      LEAVES "the package test is")
  tavrel_test_package(TAVREL_HAVE_FILE PACKAGE file PROGRAMS /usr/bin/file
                      LEAVES "the package test is")
  if(TAVREL_HAVE_MOSQUITTO AND TAVREL_HAVE_MOSQUITTO_CLIENTS)
    set(TAVREL_HAVE_BROKER TRUE)
  else()
    set(TAVREL_HAVE_BROKER FALSE)
  endif()
endif()
