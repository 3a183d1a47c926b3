# Read by cpack before it packs: dates the package by the last commit (see
# SourceDateEpoch.cmake) unless SOURCE_DATE_EPOCH is set already.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
ksd_source_date_epoch(ksd_epoch "${CPACK_KSD_SOURCE_DIR}")
set(ENV{SOURCE_DATE_EPOCH} "${ksd_epoch}")
