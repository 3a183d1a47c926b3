# cmake -DPROGRAM=<executable> -DMANPAGE=<page source> [-DCOMMANDS=ON] [-DREADME=<README.md>]
#       -P ManPageMatchesHelp.cmake
#
# Compares `PROGRAM --help` with the manual page: each option (-x, --name), each
# command (with COMMANDS: a line "  name ..." of the help) and each exit status
# (a line "  N  text") must be in the page, as \-\-name, \fBname\fR and ".B N". Each
# \-\-name of the page must be an option of the help, and each ".B N" of its
# EXIT STATUS section a status of the help. With README, the README's table of
# exit statuses (the rows "| N | ... |" after the line "Exit status:") must list
# the same numbers as the help. Whatever language the help is in, these tokens
# are the same.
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

# The page's exit statuses: the ".B N" items of its EXIT STATUS section, where
# the help lists its statuses (ksd-devo's does not).
set(page_statuses)
string(FIND "${page}" ".SH EXIT STATUS" exit_section)
if(statuses AND NOT exit_section EQUAL -1)
  string(SUBSTRING "${page}" ${exit_section} -1 exit_text)
  string(REGEX REPLACE "^(.SH EXIT STATUS[^\n]*\n)" "" exit_text "${exit_text}")
  string(FIND "${exit_text}" ".SH " next_section)
  if(NOT next_section EQUAL -1)
    string(SUBSTRING "${exit_text}" 0 ${next_section} exit_text)
  endif()
  string(REGEX MATCHALL "\n.B [0-9]+\n" page_statuses "\n${exit_text}")
  list(TRANSFORM page_statuses REPLACE "[^0-9]" "")
endif()
foreach(status IN LISTS page_statuses)
  if(NOT status IN_LIST statuses)
    list(APPEND missing "(in the page, not in --help) exit status ${status}")
  endif()
endforeach()

if(README)
  file(READ ${README} readme)
  string(FIND "${readme}" "\nExit status:\n" at)
  if(at EQUAL -1)
    list(APPEND missing "the table after \"Exit status:\" in ${README}")
  else()
    string(SUBSTRING "${readme}" ${at} -1 table)
    # The table ends at the first blank line after its rows.
    string(REGEX MATCH "\nExit status:\n\n([|][^\n]*\n)+" table "${table}")
    string(REGEX MATCHALL "\n[|] *[0-9]+ *[|]" readme_statuses "${table}")
    list(TRANSFORM readme_statuses REPLACE "[^0-9]" "")
    foreach(status IN LISTS statuses)
      if(NOT status IN_LIST readme_statuses)
        list(APPEND missing "exit status ${status} in the README's table")
      endif()
    endforeach()
    foreach(status IN LISTS readme_statuses)
      if(NOT status IN_LIST statuses)
        list(APPEND missing "(in the README's table, not in --help) exit status ${status}")
      endif()
    endforeach()
  endif()
endif()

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
