# Run at build time (cmake -P): writes the package's dated files into OUTPUT_DIR,
# dated by the last commit so that two builds of one commit give the same bytes:
# the AppStream metainfo, the copyright file, the changelog and the manual pages,
# the last two compressed as Debian ships them. A file is rewritten only when its
# content changes.
#
# Expects SOURCE_DIR, OUTPUT_DIR, PROJECT_VERSION, KSD_COPYRIGHT_HOLDER,
# KSD_LICENSE, KSD_SUPPORT_CONTACT, KSD_HOMEPAGE, KSD_APPSTREAM_ID and
# KSD_PACKAGE_MAINTAINER.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)

ksd_source_date_epoch(epoch "${SOURCE_DIR}")
set(ENV{SOURCE_DATE_EPOCH} "${epoch}") # string(TIMESTAMP) follows it
string(TIMESTAMP KSD_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KSD_COPYRIGHT_YEAR "%Y" UTC)

# The licence's text, as the continuation lines of a copyright-file field.
set(license_file ${SOURCE_DIR}/packaging/licenses/${KSD_LICENSE}.txt)
if(NOT EXISTS ${license_file})
  message(FATAL_ERROR "No text for the licence ${KSD_LICENSE}: ${license_file} is missing")
endif()
file(STRINGS ${license_file} license_lines)
set(KSD_LICENSE_TEXT)
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND KSD_LICENSE_TEXT " ${line}\n")
endforeach()
string(REGEX REPLACE "\n$" "" KSD_LICENSE_TEXT "${KSD_LICENSE_TEXT}")

set(packaging ${SOURCE_DIR}/packaging)
configure_file(${packaging}/linux/ksd-devo.metainfo.xml.in ${OUTPUT_DIR}/${KSD_APPSTREAM_ID}.metainfo.xml
               @ONLY)
configure_file(${packaging}/debian/copyright.in ${OUTPUT_DIR}/copyright @ONLY)

# Compressed without name and time stamp (gzip -n), so the bytes depend only on
# the text.
function(ksd_gzip template name)
  configure_file(${template} ${OUTPUT_DIR}/${name} @ONLY)
  if(${OUTPUT_DIR}/${name} IS_NEWER_THAN ${OUTPUT_DIR}/${name}.gz)
    execute_process(COMMAND gzip -9 -n -c ${OUTPUT_DIR}/${name} OUTPUT_FILE ${OUTPUT_DIR}/${name}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()
ksd_gzip(${packaging}/debian/changelog.in changelog)
ksd_gzip(${packaging}/man/ksd-devo.1.in ksd-devo.1)
ksd_gzip(${packaging}/man/ksdctl.1.in ksdctl.1)
