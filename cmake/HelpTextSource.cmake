# zr_help_text_source(<target> <data file> <output file name>)
# The help texts are data, not code: at build time a small generator of our own
# (cmake/HelpTextGenerator.cpp) turns the data file into a C++ source of constant rows and texts,
# compiled into the target. The program then finds the texts in place at its start, with nothing
# to read, parse or allocate; an identifier name in the data that is no identifier fails the build.
function(zr_help_text_source target input output)
  set(out ${CMAKE_BINARY_DIR}/generated/${output})
  if(NOT TARGET zr_help_text_generator)
    add_executable(zr_help_text_generator ${CMAKE_SOURCE_DIR}/cmake/HelpTextGenerator.cpp)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND zr_help_text_generator ${input} ${out}
    DEPENDS zr_help_text_generator ${input}
    COMMENT "Writing the help texts of ${input} as constant data")
  target_sources(${target} PRIVATE ${out})
endfunction()
