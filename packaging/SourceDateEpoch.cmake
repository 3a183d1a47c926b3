# The moment a build is of, for reproducible packages: SOURCE_DATE_EPOCH when the
# caller sets it, otherwise the time of the last commit. Only a tree outside git
# falls back to the current time. Used at build time (the dated package files)
# and by cpack (the dates inside the package), so that both agree.
function(ksd_source_date_epoch variable source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${variable} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  find_program(KSD_GIT git)
  if(KSD_GIT)
    execute_process(COMMAND ${KSD_GIT} -C "${source_dir}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_VARIABLE error RESULT_VARIABLE result)
    if(result EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(${variable} "${epoch}" PARENT_SCOPE)
      return()
    endif()
  endif()
  message(WARNING "No commit to date the package by (${error}); it carries the current time "
                  "and is not reproducible. Set SOURCE_DATE_EPOCH to fix the date.")
  string(TIMESTAMP epoch "%s" UTC)
  set(${variable} "${epoch}" PARENT_SCOPE)
endfunction()
