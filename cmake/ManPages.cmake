# The programs' man pages, made by help2man from each program's own --help and --version, so
# that they never drift from the options, plus a hand-written part for what --help cannot say
# (docs/man/PROGRAM.h2m). Without help2man the build goes on without them.
set(TAVREL_MAN_PROGRAMS heatmap heatmap-demo heatmap-sim tavrel-ports)

find_program(TAVREL_HELP2MAN help2man)
if(NOT TAVREL_HELP2MAN OR "help2man" IN_LIST TAVREL_TEST_PACKAGES_MISSING)
  message(STATUS "help2man not found: no man pages, and the package test is left out (install "
                 "it with `apt-get install help2man`)")
  set(TAVREL_MAN_PAGES OFF)
  return()
endif()
set(TAVREL_MAN_PAGES ON)

set(man_dir ${PROJECT_BINARY_DIR}/man)
set(man_pages "")
foreach(program IN LISTS TAVREL_MAN_PROGRAMS)
  set(include ${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m)
  set(page ${man_dir}/${program}.1)
  # Debian installs man pages compressed, without a name or time in the gzip header.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${TAVREL_HELP2MAN} --no-info --section=1 --include=${include} --output=${page}
            $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${program} ${include}
    COMMENT "Making the man page ${program}(1)")
  list(APPEND man_pages ${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

if(TAVREL_INSTALL)
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
