# KSD_HARDENING builds everything with the hardening flags of dpkg-buildflags
# (Debian and its derivatives), as a Debian package is built: fortified libc
# calls, the stack protector, read-only relocations bound at start (relro,
# bind-now), and source paths mapped to "." so that the binaries do not depend
# on the build folder. The optimisation and debug levels stay the build type's.
# scripts/build-package.sh turns it on; the sanitizer and fuzzing builds keep
# their own flags.

option(KSD_HARDENING "Build with the hardening flags of dpkg-buildflags (the package build)" OFF)
if(NOT KSD_HARDENING OR KSD_ASAN OR KSD_TSAN OR KSD_FUZZ)
  return()
endif()
find_program(KSD_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
mark_as_advanced(KSD_DPKG_BUILDFLAGS)

# hardening=+all adds bind-now to Debian's defaults.
function(ksd_dpkg_buildflags variable flag)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${KSD_DPKG_BUILDFLAGS} --get ${flag}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE output
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flag} failed")
  endif()
  separate_arguments(output UNIX_COMMAND "${output}")
  list(FILTER output EXCLUDE REGEX "^-(g|O.*)$")
  set(${variable} ${output} PARENT_SCOPE)
endfunction()

ksd_dpkg_buildflags(ksd_cppflags CPPFLAGS)
ksd_dpkg_buildflags(ksd_cxxflags CXXFLAGS)
ksd_dpkg_buildflags(ksd_ldflags LDFLAGS)
# Fortification needs the optimiser; without it glibc only warns.
set(ksd_fortify ${ksd_cppflags})
list(FILTER ksd_fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER ksd_cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${ksd_cppflags} ${ksd_cxxflags} "$<$<NOT:$<CONFIG:Debug>>:${ksd_fortify}>")
add_link_options(${ksd_ldflags})
list(JOIN ksd_fortify " " ksd_message)
foreach(flags ksd_cppflags ksd_cxxflags ksd_ldflags)
  list(JOIN ${flags} " " joined)
  string(APPEND ksd_message " ${joined}")
endforeach()
message(STATUS "Hardening flags from dpkg-buildflags: ${ksd_message}")
