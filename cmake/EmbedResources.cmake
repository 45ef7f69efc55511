# qel_embed_resources(<output.cpp> <symbol> <name:type:file>...) turns files into byte arrays and a
# table of (name, type, bytes, size) in one generated source file. The table is looked up by the
# resource manager; nothing is read from disk at run time.
function(qel_embed_resources output symbol)
  set(entries "")
  set(deps "")
  foreach(spec ${ARGN})
    list(APPEND entries "${spec}")
    # The file is everything after the second colon, so a path may hold colons of its own.
    string(REGEX REPLACE "^[^:]*:[^:]*:" "" file "${spec}")
    list(APPEND deps "${file}")
  endforeach()
  string(REPLACE ";" "|" joined "${entries}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DSYMBOL=${symbol} "-DENTRIES=${joined}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesScript.cmake
    DEPENDS ${deps} ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesScript.cmake
    COMMENT "Embedding resources into ${output}"
    VERBATIM)
endfunction()
