# The web build's own tests: rollway-sim under node against the recorded run and against the
# native tool on a long bot run.
set(ROLLWAY_NATIVE_SIM ${CMAKE_SOURCE_DIR}/build/rollway-sim CACHE FILEPATH "The native rollway-sim the web one is compared with")
add_test(NAME web.SimMatchesTheRecordedRunAndTheNativeTool
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/sim-compare.sh ${ROLLWAY_NODE} $<TARGET_FILE:rollway-sim>
                 ${ROLLWAY_NATIVE_SIM} ${CMAKE_CURRENT_BINARY_DIR}/sim-compare)
set_tests_properties(web.SimMatchesTheRecordedRunAndTheNativeTool PROPERTIES TIMEOUT 300)

# The page: the GL renderer the desktop draws with, the page backend, the desktop's meaning of
# keys and clicks, and our own shell page (Emscripten's html output fails while minifying).
file(GLOB GL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/gl/*.cpp)
add_library(platform_gl STATIC ${GL_SOURCES})
target_include_directories(platform_gl PUBLIC ${LAYER_ROOTS}/gl)
target_link_libraries(platform_gl PUBLIC engine)
rollway_layer_root(web platform/web platform/gl)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
add_library(platform_web STATIC ${WEB_SOURCES})
target_include_directories(platform_web PUBLIC ${LAYER_ROOTS}/web)
target_link_libraries(platform_web PUBLIC platform_gl)
add_library(web_controls STATIC app/ButtonKeys.cpp app/CarouselKeys.cpp app/DesktopGameControls.cpp app/WebGameControls.cpp
  app/PageAutoplay.cpp)
target_link_libraries(web_controls PUBLIC game swipes app_shared screen_buttons bot platform_web whole_tree)

set(ROLLWAY_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(ROLLWAY_FONT_DIR /usr/share/fonts/truetype/dejavu)
add_executable(rollway-page app/WebMain.cpp)
target_link_libraries(rollway-page PRIVATE web_controls)
set_target_properties(rollway-page PROPERTIES OUTPUT_NAME rollway RUNTIME_OUTPUT_DIRECTORY ${ROLLWAY_PAGE_DIR})
target_link_options(rollway-page PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${ROLLWAY_FONT_DIR}/DejaVuSans.ttf@${ROLLWAY_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${ROLLWAY_FONT_DIR}/DejaVuSans-Bold.ttf@${ROLLWAY_FONT_DIR}/DejaVuSans-Bold.ttf")
# The page is copied whenever it changes, not only when the module is linked again.
add_custom_command(OUTPUT ${ROLLWAY_PAGE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/shell.html ${ROLLWAY_PAGE_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
add_custom_target(rollway-page-shell ALL DEPENDS ${ROLLWAY_PAGE_DIR}/index.html)
add_dependencies(rollway-page rollway-page-shell)

# The page in Debian's Chromium, driven through a run by touch; screenshots and figures stay in
# browser-test/.
add_test(NAME web.BrowserPlaysARunAndKeepsTheProgressAcrossAReload
         COMMAND ${ROLLWAY_NODE} ${CMAKE_SOURCE_DIR}/tests/web/browser-test.mjs ${ROLLWAY_PAGE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/browser-test)
set_tests_properties(web.BrowserPlaysARunAndKeepsTheProgressAcrossAReload PROPERTIES TIMEOUT 300)

# The page's own unit tests join the test executable, under node like the rest.
target_sources(rollway-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/web/PageKeysTest.cpp)
target_link_libraries(rollway-tests PRIVATE platform_web)
