# Writes the dynamic list of the symbols a module takes from the program that loads it:
#   cmake -DNM=nm -DMODULE=lib.so -DOUTPUT=list -P ModuleExports.cmake
# Those are the symbols the module leaves undefined, and the ones it defines only weakly (inline
# functions, their static variables, template members): the program must export its own copy of
# those too, or the module would keep a second one - a second clock, a second registry.
# Names the program does not define (the C library's, SDL's) are listed harmlessly.
execute_process(COMMAND ${NM} -D ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(names "")
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F ]* ([UuVvWw]) ([^ @]+)")
    list(APPEND names "${CMAKE_MATCH_2}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "{\n")
foreach(name ${names})
  # Quoted: a name in a dynamic list is otherwise a pattern.
  string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
