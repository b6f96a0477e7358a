# Turns "PROGRAM COMMAND --help" into a help2man include section, so that the manual page of
# quorrin-cli carries every command's help, made from the program itself rather than written again
# by hand. The commands are those "PROGRAM --help" lists under "Commands:", or those COMMANDS names.
#   cmake -DPROGRAM=... [-DCOMMANDS="convert render"] -DOUTPUT=... -P command-help-section.cmake
foreach(var PROGRAM OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "command-help-section.cmake: ${var} is not given")
  endif()
endforeach()

if(NOT DEFINED COMMANDS)
  execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc ERROR_VARIABLE err)
  string(FIND "${help}" "\nCommands:\n" start)
  if(NOT rc EQUAL 0 OR start EQUAL -1)
    message(FATAL_ERROR "\"${PROGRAM} --help\" lists no commands (${rc}): ${err}")
  endif()
  string(SUBSTRING "${help}" ${start} -1 help)
  string(FIND "${help}" "\n\n" end)
  string(SUBSTRING "${help}" 0 ${end} help)
  # Each command's line: its name two spaces in, then its usage; the summary under it is indented further.
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${help}")
  set(COMMANDS "")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    string(APPEND COMMANDS " ${name}")
  endforeach()
endif()
separate_arguments(COMMANDS UNIX_COMMAND "${COMMANDS}")
set(text "")
foreach(command IN LISTS COMMANDS)
  execute_process(COMMAND "${PROGRAM}" ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "\"${PROGRAM} ${command} --help\" failed (${rc}): ${err}")
  endif()
  # Kept as the program lays it out. Roff's escape character is escaped, hyphens stay plain minus
  # signs (so that options can be copied), and every line starts with a zero-width \& so that
  # none is taken for a request.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  string(REGEX REPLACE "\n$" "" help "${help}")
  string(REPLACE "\n" "\n\\&" help "${help}")
  string(APPEND text ".SS \"${command}\"\n.nf\n\\&${help}\n.fi\n")
endforeach()
file(WRITE "${OUTPUT}.new" "[COMMANDS IN DETAIL]\n${text}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
