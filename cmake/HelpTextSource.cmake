# zr_help_text_source(<target> <output file name> <data file>...)
# The help texts are data, not code: at build time a small generator of our own
# (cmake/HelpTextGenerator.cpp) turns the data files, one per area of the settings tree and in the
# order the table enters them, into one C++ source of constant rows and texts, compiled into the
# target: one run of the generator, one source. The program then finds the texts in place at its
# start, with nothing to read, parse or allocate; an identifier name in the data that is no
# identifier fails the build.
function(zr_help_text_source target output)
  set(out ${CMAKE_BINARY_DIR}/generated/${output})
  if(NOT TARGET zr_help_text_generator)
    add_executable(zr_help_text_generator ${CMAKE_SOURCE_DIR}/cmake/HelpTextGenerator.cpp)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND zr_help_text_generator ${ARGN} ${out}
    DEPENDS zr_help_text_generator ${ARGN}
    COMMENT "Writing the help texts of the settings tree's areas as constant data")
  target_sources(${target} PRIVATE ${out})
endfunction()
