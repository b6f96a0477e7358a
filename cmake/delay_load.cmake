# Windows system libraries that only some work needs (the known folders of the shell, COM's memory,
# GDI+ for pictures) are loaded when first called rather than at every start of a program: each
# costs a start tens of milliseconds under Wine, and a batch of conversions needs none of them.
#
# quorrin_delay_load(DLL) makes the target quorrin_delay_DLL, an import library of DLL whose
# functions load it on their first call (MinGW-w64's delay-load helper), made with dlltool from a
# list of the functions that MinGW-w64's own import library names. Link it where the plain
# library would go.
function(quorrin_delay_load dll)
  set(target quorrin_delay_${dll})
  if(TARGET ${target})
    return()
  endif()
  find_library(plain_${dll} NAMES ${dll} lib${dll}.a REQUIRED)
  execute_process(COMMAND ${CMAKE_NM} ${plain_${dll}} OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "cannot list the functions of ${plain_${dll}}")
  endif()
  # Lines "0000000000000000 T GdipCreateBitmapFromScan0": the functions the library names.
  string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_][A-Za-z0-9_@]*" entries "${listing}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${entry}")
    if(NOT name MATCHES "^__imp_")
      list(APPEND names ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  list(LENGTH names count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no functions found in ${plain_${dll}}")
  endif()
  list(JOIN names "\n" exports)
  set(dir ${CMAKE_BINARY_DIR}/delay-load)
  file(WRITE ${dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
  set(library ${dir}/lib${dll}_delay.a)
  execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${dll}.def --output-delaylib ${library} RESULT_VARIABLE failed)
  if(failed OR NOT EXISTS ${library})
    message(FATAL_ERROR "dlltool could not make a delay-load library of ${dll}")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library})
endfunction()
