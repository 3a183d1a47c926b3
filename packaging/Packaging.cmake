# Installs ksd-devo as a Linux desktop program is installed, and packs that very
# layout as a Debian package:
#
#   cmake --install build --prefix /usr      (or any prefix)
#   cmake --build build --target package     -> ksd-devo_<version>_amd64.deb
#
# The program finds its languages, reports and guide beside itself or, installed, in
# ../share/ksd-devo/ relative to bin/; the destinations below keep to that.
# On Windows everything stays beside the program.

if(WIN32)
  set(ksd_data_dir bin)
else()
  set(ksd_data_dir share/ksd-devo)
endif()

install(TARGETS ksd-devo RUNTIME DESTINATION bin)
if(TARGET ksdctl)
  install(TARGETS ksdctl RUNTIME DESTINATION bin)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/languages/ DESTINATION ${ksd_data_dir}/languages
        FILES_MATCHING PATTERN "*.po" PATTERN "*.bmp")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/reports/ DESTINATION ${ksd_data_dir}/reports
        FILES_MATCHING PATTERN "*.lrf")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/handbuch/ DESTINATION ${ksd_data_dir}/handbuch
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

if(WIN32)
  # What the program needs beside itself on Windows: Qt, its plugins and the
  # compiler's run-time libraries.
  include(${CMAKE_CURRENT_LIST_DIR}/windows/Deploy.cmake)
  return()
endif()
if(NOT UNIX OR APPLE)
  return()
endif()

# udev reads rules below /usr/lib and /usr/local/lib alike, so the prefix-relative
# folder serves both the package and an install to /usr/local.
set(KSD_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING
    "Where the udev rule is installed; relative to the install prefix unless absolute")
set(KSD_PACKAGE_MAINTAINER "${KSD_COPYRIGHT_HOLDER} <${KSD_SUPPORT_CONTACT}>" CACHE STRING
    "Maintainer field of the Debian package")
# The AppStream component id: the maker's domain reversed, then the program.
set(KSD_APPSTREAM_ID invalid.vek.ksd_devo)

set(linux_dir ${CMAKE_SOURCE_DIR}/packaging/linux)
install(FILES ${linux_dir}/70-ksd-devo.rules DESTINATION ${KSD_UDEV_RULES_DIR})
install(FILES ${linux_dir}/ksd-devo.desktop DESTINATION share/applications)
install(FILES ${linux_dir}/ksd-devo.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${linux_dir}/ksd-devo-mime.xml DESTINATION share/mime/packages RENAME ksd-devo.xml)

# The files that carry the date of the last commit are written at build time,
# not at configure time, so that they follow every commit.
set(package_files_dir ${CMAKE_BINARY_DIR}/packaging)
set(package_files
    ${package_files_dir}/${KSD_APPSTREAM_ID}.metainfo.xml ${package_files_dir}/copyright
    ${package_files_dir}/changelog.gz ${package_files_dir}/ksd-devo.1.gz ${package_files_dir}/ksdctl.1.gz)
add_custom_target(ksd-package-files ALL
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT_DIR=${package_files_dir}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DKSD_COPYRIGHT_HOLDER=${KSD_COPYRIGHT_HOLDER}
          -DKSD_LICENSE=${KSD_LICENSE} -DKSD_SUPPORT_CONTACT=${KSD_SUPPORT_CONTACT}
          -DKSD_HOMEPAGE=${KSD_HOMEPAGE} -DKSD_APPSTREAM_ID=${KSD_APPSTREAM_ID}
          -DKSD_PACKAGE_MAINTAINER=${KSD_PACKAGE_MAINTAINER}
          -P ${CMAKE_SOURCE_DIR}/packaging/PackageFiles.cmake
  BYPRODUCTS ${package_files}
  COMMENT "Writing the dated package files"
  VERBATIM)
install(FILES ${package_files_dir}/${KSD_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${package_files_dir}/copyright ${package_files_dir}/changelog.gz
        DESTINATION share/doc/ksd-devo)
install(FILES ${package_files_dir}/ksd-devo.1.gz ${package_files_dir}/ksdctl.1.gz DESTINATION share/man/man1)

# The package's binaries are stripped as Debian strips them: besides the symbols
# (CPACK_STRIP_FILES), the compiler's notes that only say how it was built.
set(ksd_strip_programs ksd-devo)
if(TARGET ksdctl)
  list(APPEND ksd_strip_programs ksdctl)
endif()
string(CONFIGURE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program @ksd_strip_programs@)
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]] ksd_strip_code @ONLY)
install(CODE "${ksd_strip_code}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ksd-devo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${KSD_COPYRIGHT_HOLDER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "commissioning and monitoring of the KSD-2x-Devo conductivity transmitter")
# One line per line of the package's long description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "ksd-devo reads the configuration of a KSD-2x-Devo conductivity transmitter\n"
  "over USB, lets a technician change measuring range, temperature compensation\n"
  "and both opto-coupler outputs, writes it back and shows the live readings.\n"
  "Configurations are saved in .vek files and printed as a report.\n"
  "The package lets the user logged in at the machine open the transmitter\n"
  "without further steps (udev rule).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KSD_PACKAGE_MAINTAINER}")
# The dependencies are those of the binaries, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs (file, print) speak German only with Qt's catalogues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KSD_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
                                       ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
# cpack dates every file in the package by SOURCE_DATE_EPOCH; this sets it from
# the last commit when the caller has not.
set(CPACK_KSD_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/CPackDate.cmake)
include(CPack)
