# zr_embed_text(<target> <input file> <symbol> <output file name>)
# Compiles a data file into the target: a generated source defines `const char <symbol>[]` with
# the file's bytes and `const std::size_t <symbol>Size` with their number.
function(zr_embed_text target input symbol output)
  set(out ${CMAKE_BINARY_DIR}/generated/${output})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTextScript.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedTextScript.cmake
    COMMENT "Embedding ${input}")
  target_sources(${target} PRIVATE ${out})
endfunction()
