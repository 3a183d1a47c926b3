# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (gcc, POSIX threads).
# Used for Qt itself and for ksd-devo (preset "windows"); Qt and hidapi for
# Windows are found through CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_ksd_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_ksd_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_ksd_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_ksd_triple}-windres)
find_program(CMAKE_AR NAMES ${_ksd_triple}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${_ksd_triple}-ranlib REQUIRED)

# Libraries, headers and CMake packages come only from the mingw sysroot and the
# prefixes given in CMAKE_PREFIX_PATH (otherwise find_package(Qt6) fails in
# PACKAGE ONLY mode); programs come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_ksd_triple})
foreach(_ksd_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH ${_ksd_prefix})
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
