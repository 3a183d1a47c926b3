# Installs ksd-devo as a Linux desktop program is installed, and packs that very
# layout as a Debian package:
#
#   cmake --install build --prefix /usr      (or any prefix)
#   cmake --build build --target package     -> ksd-devo_<version>_amd64.deb
#
# The program finds its languages and reports beside itself or, installed, in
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

if(NOT UNIX OR APPLE)
  return()
endif()

# udev reads rules below /usr/lib and /usr/local/lib alike, so the prefix-relative
# folder serves both the package and an install to /usr/local.
set(KSD_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING
    "Where the udev rule is installed; relative to the install prefix unless absolute")
set(KSD_PACKAGE_MAINTAINER "${KSD_COPYRIGHT_HOLDER} <${KSD_SUPPORT_CONTACT}>" CACHE STRING
    "Maintainer field of the Debian package")

set(linux_dir ${CMAKE_SOURCE_DIR}/packaging/linux)
install(FILES ${linux_dir}/70-ksd-devo.rules DESTINATION ${KSD_UDEV_RULES_DIR})
install(FILES ${linux_dir}/ksd-devo.desktop DESTINATION share/applications)
install(FILES ${linux_dir}/ksd-devo.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${linux_dir}/ksd-devo-mime.xml DESTINATION share/mime/packages RENAME ksd-devo.xml)

# The release date follows SOURCE_DATE_EPOCH when it is set, for reproducible packages.
string(TIMESTAMP KSD_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${linux_dir}/ksd-devo.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/ksd-devo.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ksd-devo.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ksd-devo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR VEK)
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
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
                                       ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
