# What the web build takes from source where the desktop links Debian's prebuilt libraries:
# SQLite (the amalgamation scripts/install-web-deps makes), the stb image coder and GoogleTest;
# and what this Emscripten's C++ library lacks.
set(ROLLWAY_WEB_DEPS ${CMAKE_SOURCE_DIR}/build-web/deps CACHE PATH "Where install-web-deps left the SQLite amalgamation")
set(ROLLWAY_NODE /usr/bin/node CACHE FILEPATH "The node that runs the web build's tools and tests")
if(NOT EXISTS ${ROLLWAY_WEB_DEPS}/sqlite/sqlite3.c)
  message(FATAL_ERROR "No SQLite amalgamation in ${ROLLWAY_WEB_DEPS}/sqlite: run scripts/install-web-deps")
endif()

# No threads on the web: SharedArrayBuffer needs cross-origin isolation, which most hosts and ad
# frames break, so the store writes on the frame's schedule. SQLite is built without its
# mutexes and without loadable extensions.
add_library(sqlite3_web STATIC ${ROLLWAY_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(sqlite3_web SYSTEM PUBLIC ${ROLLWAY_WEB_DEPS}/sqlite)
target_compile_definitions(sqlite3_web PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(sqlite3_web PRIVATE -w -Os)
add_library(SQLite::SQLite3 ALIAS sqlite3_web)

add_library(stb_web STATIC ${CMAKE_SOURCE_DIR}/web/compat/StbImplementation.c)
target_include_directories(stb_web SYSTEM PUBLIC /usr/include/stb)
target_compile_options(stb_web PRIVATE -w)
add_library(PkgConfig::STB ALIAS stb_web)

add_library(threads_web INTERFACE)
add_library(Threads::Threads ALIAS threads_web)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_include_file_cxx(coroutine ROLLWAY_HAS_COROUTINE_HEADER)
if(NOT ROLLWAY_HAS_COROUTINE_HEADER)
  include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
endif()

# Everything linked for node: the real file system, a heap that grows, and the exit code kept.
set(ROLLWAY_NODE_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
