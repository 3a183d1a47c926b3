# Refreshes the PO template languages/ksd-devo.pot from the translatable texts of
# the sources (tr(), QCoreApplication::translate(), the .ui files) and brings every
# catalogue languages/ksd-devo.<code>.po up to date with it: new texts are added
# untranslated, texts gone from the sources are dropped, translations are kept.
# A text whose source changed a little comes back marked fuzzy with its old
# translation, which the program does not use until a translator clears the mark.
#
# Run it through the build:  cmake --build build --target update-translations
# Needs: -DLUPDATE=... -DLCONVERT=... -DSOURCE_DIR=... -DWORK_DIR=...

foreach(var LUPDATE LCONVERT SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "update-translations: ${var} is not set")
  endif()
endforeach()

set(languages ${SOURCE_DIR}/languages)
set(lupdate_options -recursive -locations none -no-obsolete -silent -source-language de)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-translations: ${ARGN}\n${out}")
  endif()
endfunction()

# The template: every text of the sources, untranslated.
run(${LUPDATE} ${SOURCE_DIR}/src ${lupdate_options} -ts ${WORK_DIR}/ksd-devo.ts)
run(${LCONVERT} -if ts -of po -i ${WORK_DIR}/ksd-devo.ts -o ${languages}/ksd-devo.pot)
message(STATUS "Wrote ${languages}/ksd-devo.pot")

# Each catalogue, merged with the sources through Qt's own format.
file(GLOB catalogues ${languages}/ksd-devo.*.po)
foreach(catalogue ${catalogues})
  get_filename_component(file ${catalogue} NAME)
  string(REGEX REPLACE "^ksd-devo\\.(.*)\\.po$" "\\1" code ${file})
  set(ts ${WORK_DIR}/${file}.ts)
  run(${LCONVERT} -if po -of ts -target-language ${code} -i ${catalogue} -o ${ts})
  run(${LUPDATE} ${SOURCE_DIR}/src ${lupdate_options} -target-language ${code} -ts ${ts})
  run(${LCONVERT} -if ts -of po -i ${ts} -o ${catalogue})
  message(STATUS "Updated ${catalogue}")
endforeach()
