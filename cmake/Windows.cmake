# The Windows build (scripts/build-windows.sh, preset "windows").

# hidapi's Windows backend as a static library, compiled from hidapi's source
# folder (the script unpacks Debian's). It loads hid.dll and cfgmgr32.dll itself
# at run time, so nothing more is linked.
set(KSD_HIDAPI_SOURCE_DIR "" CACHE PATH "hidapi's source folder, with hidapi/hidapi.h and windows/hid.c")
if(NOT EXISTS "${KSD_HIDAPI_SOURCE_DIR}/windows/hid.c" OR NOT EXISTS "${KSD_HIDAPI_SOURCE_DIR}/hidapi/hidapi.h")
  message(FATAL_ERROR "KSD_HIDAPI_SOURCE_DIR must name hidapi's source folder (hidapi/hidapi.h, windows/hid.c); "
                      "scripts/build-windows.sh fetches Debian's")
endif()
enable_language(C)
add_library(ksd_hidapi_windows STATIC ${KSD_HIDAPI_SOURCE_DIR}/windows/hid.c)
target_include_directories(ksd_hidapi_windows SYSTEM PUBLIC ${KSD_HIDAPI_SOURCE_DIR}/hidapi
                                                         ${KSD_HIDAPI_SOURCE_DIR}/windows)
# Someone else's code: its warnings are not ours to fix, and -Werror must not stop on them.
target_compile_options(ksd_hidapi_windows PRIVATE -w)

# Cross-built tests run under Wine through scripts/wine-run.sh, which finds Qt's
# DLLs and the compiler's run-time DLLs in the folders given here.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin_dir "${qt_core_dll}" DIRECTORY)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                  OUTPUT_VARIABLE pthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(stdcxx_dir "${stdcxx_dll}" DIRECTORY)
  get_filename_component(pthread_dir "${pthread_dll}" DIRECTORY)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh --dll-dir ${qt_bin_dir} --dll-dir ${stdcxx_dir}
      --dll-dir ${pthread_dir} --)
endif()
