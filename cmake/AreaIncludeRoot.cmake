# Each area library publishes an include root that holds one entry: a link
# named after the area, pointing at src/<area>. "config/Settings.h" therefore
# resolves in ksd_config and in whatever links it (directly or through another
# library), and nowhere else, so an include against the direction of the
# dependencies fails to compile instead of slipping through to the linker.
#
# Where the file system cannot link (Windows without developer mode) the area
# falls back to the whole src/ folder; the Linux build still enforces the rule.
function(ksd_area_include_root target area)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${area})
  set(link ${root}/${area})
  if(NOT IS_SYMLINK ${link})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${area} ${link} SYMBOLIC RESULT failed)
    if(failed)
      message(STATUS "No include root for ${area} (${failed}); it sees all of src/")
      target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
      return()
    endif()
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
