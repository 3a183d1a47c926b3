# The portable folder a Windows user unzips or the installer unpacks: the
# programs, the data folders and everything they need from Qt and the compiler,
# all in one folder (bin/ of the install prefix):
#
#   cmake --install build-windows --prefix stage      -> stage/bin/ksd-devo.exe ...
#
# Qt looks for its plugins and its German catalogue beside the program (qt.conf).

set(ksd_qt_libraries Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
foreach(library IN LISTS ksd_qt_libraries)
  install(FILES $<TARGET_FILE:${library}> DESTINATION bin)
endforeach()

# Plugin target, folder beside the program. The offscreen platform lets the
# program run without a display (tests, screenshots).
set(ksd_qt_plugins
    Qt6::QWindowsIntegrationPlugin platforms
    Qt6::QOffscreenIntegrationPlugin platforms
    Qt6::QWindowsVistaStylePlugin styles
    Qt6::QICOPlugin imageformats
    Qt6::QGifPlugin imageformats
    Qt6::QJpegPlugin imageformats)
while(ksd_qt_plugins)
  list(POP_FRONT ksd_qt_plugins plugin folder)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "Qt for Windows lacks the plugin ${plugin}")
  endif()
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION bin/${folder})
endwhile()

# The run-time libraries of mingw-w64's gcc, wherever this compiler keeps them.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is (${path})")
  endif()
  install(FILES ${path} DESTINATION bin)
endforeach()

# Qt's German catalogue, so that the file and print dialogs speak German. The
# .qm files are the same on every system; the build machine's copy is taken.
find_file(KSD_QT_GERMAN_CATALOGUE qtbase_de.qm
          PATHS /usr/share/qt6/translations /usr/share/qt/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KSD_QT_GERMAN_CATALOGUE)
  message(FATAL_ERROR "qtbase_de.qm not found (Debian: qt6-translations-l10n)")
endif()
install(FILES ${KSD_QT_GERMAN_CATALOGUE} DESTINATION bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION bin)
