# Refreshes the PO template languages/ksd-devo.pot from the translatable texts of
# the sources (tr(), QCoreApplication::translate(), the .ui files) and brings every
# catalogue languages/ksd-devo.<code>.po up to date with it: new texts are added
# untranslated, translations are kept, and a text gone from the sources stays
# behind as an obsolete "#~" entry, so that the translator of a changed text
# finds the old translation beside it. The program ignores obsolete entries;
# delete them once they are of no more use.
#
# Run it through the build:  cmake --build build --target update-translations
# Needs: -DLUPDATE=... -DLCONVERT=... -DSOURCE_DIR=... -DWORK_DIR=...

foreach(var LUPDATE LCONVERT SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "update-translations: ${var} is not set")
  endif()
endforeach()

set(languages ${SOURCE_DIR}/languages)
set(template_options -recursive -locations none -no-obsolete -silent -source-language de)
set(catalogue_options -recursive -locations none -silent -source-language de)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-translations: ${ARGN}\n${out}")
  endif()
endfunction()

# The template: every text of the sources, untranslated.
run(${LUPDATE} ${SOURCE_DIR}/src ${template_options} -ts ${WORK_DIR}/ksd-devo.ts)
run(${LCONVERT} -if ts -of po -i ${WORK_DIR}/ksd-devo.ts -o ${languages}/ksd-devo.pot)
message(STATUS "Wrote ${languages}/ksd-devo.pot")

# Each catalogue, merged with the sources through Qt's own format.
file(GLOB catalogues ${languages}/ksd-devo.*.po)
foreach(catalogue ${catalogues})
  get_filename_component(file ${catalogue} NAME)
  string(REGEX REPLACE "^ksd-devo\\.(.*)\\.po$" "\\1" code ${file})
  set(ts ${WORK_DIR}/${file}.ts)
  run(${LCONVERT} -if po -of ts -target-language ${code} -i ${catalogue} -o ${ts})
  run(${LUPDATE} ${SOURCE_DIR}/src ${catalogue_options} -target-language ${code} -ts ${ts})
  run(${LCONVERT} -if ts -of po -i ${ts} -o ${catalogue})
  message(STATUS "Updated ${catalogue}")
endforeach()
