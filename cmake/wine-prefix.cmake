# Makes the Wine prefix the Windows tests run in (cmake -P, with WINEPREFIX, DESKTOP and
# DOCUMENTS set): starts Wine once, which fails here when Wine cannot start, and points the
# shell's desktop and documents folders at folders of the build's own, so that no test ever
# writes to the desktop of the machine's user.
foreach(var WINEPREFIX DESKTOP DOCUMENTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "wine-prefix.cmake needs -D${var}=...")
  endif()
endforeach()
set(ENV{WINEPREFIX} "${WINEPREFIX}")
set(ENV{WINEDEBUG} "-all")
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")

execute_process(COMMAND wine cmd /c exit 0 RESULT_VARIABLE started OUTPUT_QUIET ERROR_VARIABLE startError)
if(NOT started EQUAL 0)
  message(FATAL_ERROR "Wine cannot start (exit ${started}): ${startError}")
endif()

file(MAKE_DIRECTORY "${DESKTOP}" "${DOCUMENTS}")
set(key "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders")
foreach(pair "Desktop=${DESKTOP}" "Personal=${DOCUMENTS}")
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 folder)
  string(REPLACE "/" "\\" windowsFolder "Z:${folder}")
  execute_process(COMMAND wine reg add "${key}" /v "${name}" /t REG_EXPAND_SZ /d "${windowsFolder}" /f
                  RESULT_VARIABLE added OUTPUT_QUIET ERROR_QUIET)
  if(NOT added EQUAL 0)
    message(FATAL_ERROR "cannot set the ${name} folder in the Wine prefix (exit ${added})")
  endif()
endforeach()
