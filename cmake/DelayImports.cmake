# Delay-load import libraries for Windows DLLs the programs need only on some paths: such a DLL
# is loaded on the first call into it instead of at start-up. Made at configure time from the
# toolchain's ordinary import library, so every function that library names binds on first use.

# Sets <out_var> to the path of lib<name>_delay.a, written under the build folder.
function(launcher_delay_import_library name out_var)
  find_library(LAUNCHER_IMPORT_LIB_${name} NAMES lib${name}.a REQUIRED)
  set(import_lib ${LAUNCHER_IMPORT_LIB_${name}})
  set(work ${CMAKE_BINARY_DIR}/delay_imports)
  set(out ${work}/lib${name}_delay.a)
  set(${out_var} ${out} PARENT_SCOPE)

  execute_process(COMMAND ${CMAKE_DLLTOOL} --identify ${import_lib} OUTPUT_VARIABLE dll_name
                  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR dll_name STREQUAL "" OR dll_name MATCHES "\n")
    message(FATAL_ERROR "${import_lib} does not name exactly one DLL")
  endif()

  execute_process(COMMAND ${CMAKE_NM} -g ${import_lib} OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CMAKE_NM} could not read ${import_lib}")
  endif()
  string(REGEX MATCHALL "[0-9a-f]+ I __imp_[^\n]+" entries "${symbols}")
  set(exports "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[0-9a-f]+ I __imp_" "" function_name "${entry}")
    list(APPEND exports "${function_name}")
  endforeach()
  list(REMOVE_DUPLICATES exports)
  list(SORT exports)
  if(NOT exports)
    message(FATAL_ERROR "${import_lib} names no function")
  endif()

  file(MAKE_DIRECTORY ${work})
  list(JOIN exports "\n" lines)
  set(def ${work}/${name}.def)
  file(WRITE ${def} "LIBRARY ${dll_name}\nEXPORTS\n${lines}\n")
  execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll_name} --output-delaylib ${out}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CMAKE_DLLTOOL} could not write ${out}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${import_lib})
endfunction()
