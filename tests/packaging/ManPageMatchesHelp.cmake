# cmake -DPROGRAM=<executable> -DMANPAGE=<page source> [-DCOMMANDS=ON] -P ManPageMatchesHelp.cmake
#
# Compares `PROGRAM --help` with the manual page: each option (-x, --name), each
# command (with COMMANDS: a line "  name ..." of the help) and each exit status
# (a line "  N  text") must be in the page, as \-\-name, \fBname\fR and ".B N". Each
# \-\-name of the page must be an option of the help. Whatever language the help
# is in, these tokens are the same.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${result}): ${errors}")
endif()
file(READ ${MANPAGE} page)
set(missing)

# Options in the page, as the user types them.
string(REGEX MATCHALL "(\\\\-)+[A-Za-z][A-Za-z0-9]*(\\\\-[A-Za-z0-9]+)*" page_options "${page}")
list(TRANSFORM page_options REPLACE "\\\\-" "-")

string(REGEX MATCHALL "--[a-z][a-z0-9-]*" help_long "${help}")
string(REGEX MATCHALL "\n  -[A-Za-z][, ]" help_short "${help}")
list(TRANSFORM help_short REPLACE "^\n  (-[A-Za-z]).*" "\\1")
set(help_options ${help_long} ${help_short})
list(REMOVE_DUPLICATES help_options)
foreach(option IN LISTS help_options)
  if(NOT option IN_LIST page_options)
    list(APPEND missing "option ${option}")
  endif()
endforeach()

set(commands)
if(COMMANDS)
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" commands "${help}")
  list(TRANSFORM commands REPLACE "^\n  " "")
endif()
foreach(command IN LISTS commands)
  string(FIND "${page}" "\\fB${command}\\fR" at)
  if(at EQUAL -1)
    list(APPEND missing "command ${command}")
  endif()
endforeach()

string(REGEX MATCHALL "\n  [0-9]+  " statuses "${help}")
list(TRANSFORM statuses REPLACE "[^0-9]" "")
foreach(status IN LISTS statuses)
  string(FIND "${page}" "\n.B ${status}\n" at)
  if(at EQUAL -1)
    list(APPEND missing "exit status ${status}")
  endif()
endforeach()

set(gone)
foreach(option IN LISTS page_options)
  if(option MATCHES "^--" AND NOT option IN_LIST help_options)
    list(APPEND gone ${option})
  endif()
endforeach()
list(REMOVE_DUPLICATES gone)

if(missing OR gone)
  list(JOIN missing "\n  " missing)
  list(JOIN gone ", " gone)
  message(FATAL_ERROR "${MANPAGE} does not match ${PROGRAM} --help.\n"
                      "Missing from the page:\n  ${missing}\n"
                      "In the page but not a program option: ${gone}\n"
                      "--help says:\n${help}")
endif()
list(LENGTH help_options options)
list(LENGTH commands command_count)
list(LENGTH statuses status_count)
message(STATUS "${MANPAGE}: ${options} options, ${command_count} commands, ${status_count} exit statuses")
