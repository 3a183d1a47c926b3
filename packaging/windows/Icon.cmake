# ksd_windows_icon(<var> <svg> <ico>): the Windows icon file <ico>, built from the
# desktop icon <svg> in the sizes Explorer and the task bar ask for; <var> is set
# to its path.
function(ksd_windows_icon var svg ico)
  find_program(KSD_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(KSD_ICOTOOL icotool REQUIRED)
  mark_as_advanced(KSD_RSVG_CONVERT KSD_ICOTOOL)
  get_filename_component(dir ${ico} DIRECTORY)
  set(pngs)
  set(commands)
  foreach(size 16 24 32 48 64 256)
    set(png ${dir}/icon-${size}.png)
    list(APPEND pngs ${png})
    list(APPEND commands COMMAND ${KSD_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
  endforeach()
  add_custom_command(OUTPUT ${ico} ${commands}
                     COMMAND ${KSD_ICOTOOL} -c -o ${ico} ${pngs}
                     DEPENDS ${svg}
                     COMMENT "Drawing the program icon for Windows"
                     VERBATIM)
  add_custom_target(ksd_windows_icon DEPENDS ${ico})
  set(${var} ${ico} PARENT_SCOPE)
endfunction()
