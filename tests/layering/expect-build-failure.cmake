# Builds TARGET in BUILD_DIR and succeeds only if the build fails because the
# header EXPECTED cannot be found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, so a wrong-way include was accepted")
endif()
string(FIND "${output}" "${EXPECTED}" at)
if(at EQUAL -1 OR NOT output MATCHES "No such file|file not found")
  message(FATAL_ERROR "${TARGET} failed for another reason:\n${output}")
endif()
message(STATUS "${TARGET} refused as expected")
