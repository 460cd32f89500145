# The web build's own tests: rollway-sim under node against the recorded run and against the
# native tool on a long bot run.
set(ROLLWAY_NATIVE_SIM ${CMAKE_SOURCE_DIR}/build/rollway-sim CACHE FILEPATH "The native rollway-sim the web one is compared with")
add_test(NAME web.SimMatchesTheRecordedRunAndTheNativeTool
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/sim-compare.sh ${ROLLWAY_NODE} $<TARGET_FILE:rollway-sim>
                 ${ROLLWAY_NATIVE_SIM} ${CMAKE_CURRENT_BINARY_DIR}/sim-compare)
set_tests_properties(web.SimMatchesTheRecordedRunAndTheNativeTool PROPERTIES TIMEOUT 300)
