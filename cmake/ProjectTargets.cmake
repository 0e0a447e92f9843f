# Every library and test program is made from the sources found in its folders, so adding a
# file never means editing a shared list. What keeps the build fast on a small machine (unity
# batches, precompiled headers) and the tests safe (a time-out on every entry, large programs run
# as shards) is decided here, so every new folder gets it without asking.

# Layers call only downwards: every build first checks that no source includes a header of a
# layer above its own (scripts/check-layers), and stops when one does.
add_custom_target(layer_check ALL
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/check-layers" "${CMAKE_SOURCE_DIR}"
  COMMENT "Checking that includes go only downwards" VERBATIM)

# A library's or test program's sources are batched by their order in the folder, so every
# file-local name (an anonymous namespace's or a static helper) must be unique in its library or
# program, not just its file.
option(PROJECT_UNITY "Compile each library's and test program's sources in batches (unity build)" ON)
set(PROJECT_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
# Every test batch first loads the tests' large precompiled header and instantiates the test
# framework's templates again, so a fresh build (CI) gains from larger batches of test sources;
# an edited test recompiles its whole batch, so a developer's build keeps the common size.
set(PROJECT_UNITY_BATCH_TESTS 8 CACHE STRING "Sources per unity batch of a test program")
option(PROJECT_PCH "Precompile the test framework's and the platform's large headers" ON)

# Seconds before ctest stops a test program as hung. A program (or shard) that needs longer is
# too large and should be split, not given more time.
set(PROJECT_TIMEOUT_UNIT 300 CACHE STRING "Time-out of a unit test entry, seconds")
set(PROJECT_TIMEOUT_MYSQL 600 CACHE STRING "Time-out of a server test entry, seconds")
set(PROJECT_TIMEOUT_GUI 600 CACHE STRING "Time-out of a GUI test entry, seconds")
# A unit program gets one shard for every this many test files, up to PROJECT_MAX_SHARDS.
set(PROJECT_FILES_PER_SHARD 16 CACHE STRING "Unit test files per ctest shard")
set(PROJECT_MAX_SHARDS 6 CACHE STRING "Most ctest shards of one unit test program")

# Headers nearly every source of a layer includes; with GCC compiled once for all the targets
# of a list (project_speed_up), with clang once a target.
set(PROJECT_PCH_LIBRARY
  <cstdint> <functional> <map> <memory> <string> <vector>
  "${CMAKE_SOURCE_DIR}/platform/rtl/Types.h"
  "${CMAKE_SOURCE_DIR}/platform/rtl/Exceptions.h")
# No test includes the mocking library: its headers would only make every test source load a
# larger precompiled header.
set(PROJECT_PCH_TESTS ${PROJECT_PCH_LIBRARY} <gtest/gtest.h>)

# Sources are batched by the namespaces they open for the whole file (using namespace): a batch
# holds only sources that open the same ones, so a directive that reaches the sources after it
# in its batch brings them nothing they do not already have. Each such set is cut into batches
# of PROJECT_UNITY_BATCH in folder order. A source that brings in the X client library's macros
# (None, Status, Bool, Screen...) compiles alone, as they would break the sources batched after
# it: one that includes the library's headers, or a header of ours that does. Keep those sources
# few: the gui tests reach the server through tests/support/X11Gui.h, which includes none of them.
function(project_unity_groups target sources)
  set(counts "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    project_brings_x_macros("${src}" x11)
    if(x11)
      set_source_files_properties("${src}" TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    file(STRINGS "${src}" directives REGEX "^using namespace ")
    list(TRANSFORM directives REPLACE "^using namespace ([A-Za-z0-9_:]+).*" "\\1")
    list(SORT directives)
    list(REMOVE_DUPLICATES directives)
    string(REPLACE ";" "+" key "plain;${directives}")
    string(REPLACE "::" "." key "${key}")
    string(MAKE_C_IDENTIFIER "${key}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${PROJECT_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties("${src}" TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
endfunction()

# Whether a source includes the X client library's headers itself or through a header of ours
# (one level down, which is where ours include them). keysym.h only defines XK_ names and does
# not count. What a header includes is read once a configure run.
function(project_brings_x_macros src result)
  set(${result} FALSE PARENT_SCOPE)
  file(STRINGS "${src}" includes REGEX "^#include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include[ \t]*<X11/" AND NOT line MATCHES "<X11/keysym\\.h>")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT line MATCHES "^#include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "project_x_macros_${CMAKE_MATCH_1}" known)
    get_property(brings GLOBAL PROPERTY ${known})
    if("${brings}" STREQUAL "")
      set(brings OFF)
      if(EXISTS "${header}")
        file(STRINGS "${header}" x11 REGEX "^#include[ \t]*<X11/")
        list(FILTER x11 EXCLUDE REGEX "<X11/keysym\\.h>")
        if(x11)
          set(brings ON)
        endif()
      endif()
      set_property(GLOBAL PROPERTY ${known} ${brings})
    endif()
    if(brings)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Libraries and test programs compile in unity batches: a file-local name (an anonymous
# namespace's, a static helper, a test fixture, a test's two names) must be unique in its library
# or test program, which scripts/unity-clashes checks.
function(project_speed_up target pch unity)
  if(PROJECT_UNITY AND unity)
    if(pch STREQUAL "PROJECT_PCH_TESTS")
      set(PROJECT_UNITY_BATCH ${PROJECT_UNITY_BATCH_TESTS})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    project_unity_groups(${target} "${sources}")

  endif()
  if(PROJECT_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # One precompiled header per list, not one per target: a small target compiles it and the
    # others take it from there.
    string(TOLOWER "${pch}" donor)
    if(NOT TARGET ${donor})
      project_pch_target(${pch})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
    project_shared_pch_flags(${target})
  elseif(PROJECT_PCH)
    target_precompile_headers(${target} PRIVATE ${${pch}})
  endif()
endfunction()

# GCC takes a precompiled header only where the macros its headers test are defined as they were
# when it was made. -pthread defines _REENTRANT, which the C library's headers test, and some
# targets get it from their libraries while others do not: every target sharing a precompiled
# header is compiled with it (it changes nothing else here). Another difference stops the build:
# -Winvalid-pch warns, and CI's warnings are errors.
function(project_shared_pch_flags target)
  target_compile_options(${target} PRIVATE -pthread)
endfunction()

# The target that compiles the precompiled header of a list (PROJECT_PCH_LIBRARY or
# PROJECT_PCH_TESTS) for every target that uses it: an empty source, compiled as the list's users
# are (the test framework's definitions for the tests, link-time code for the libraries), made
# when the first user is.
function(project_pch_target pch)
  string(TOLOWER "${pch}" name)
  add_library(${name} OBJECT "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE ${${pch}})
  project_shared_pch_flags(${name})
  if(pch STREQUAL "PROJECT_PCH_TESTS")
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  else()
    project_link_time_objects(${name})
  endif()
endfunction()

# project_library(<name> [DIRS <folder>...] [FILES <pattern>...] [EXCLUDE <pattern>...]
#                 [DEPS <target>...])
# DIRS takes every source of a folder; FILES takes the sources matching patterns relative to the
# source root (a library made of files that stay in other folders, their header paths unchanged);
# EXCLUDE drops sources matching its patterns, for a folder whose shared files another library
# compiles.
function(project_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES;EXCLUDE;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_FILES)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}")
    list(FILTER found INCLUDE REGEX "\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    file(GLOB excluded CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}")
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endforeach()
  if(NOT sources)
    # A layer whose first source has not been written yet still links.
    set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  add_dependencies(${name} layer_check)
  project_speed_up(${name} PROJECT_PCH_LIBRARY ON)
  project_link_time_objects(${name})
endfunction()

# project_test_entries(<program> <label> <timeout> <shards>)
# One ctest entry per shard; gtest runs every shard-th test of the program in each. The output
# of a failing entry names the failing test cases, and the XML report beside the build says which
# shard ran which. TEST_PROGRAM names the entry's program, so scripts/test builds only the
# programs of the tests it is asked to run.
function(project_test_entries program label timeout shards)
  if(shards LESS_EQUAL 1)
    add_test(NAME ${program} COMMAND ${program}
      --gtest_output=xml:${CMAKE_BINARY_DIR}/test-reports/${program}.xml
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${program} PROPERTIES LABELS ${label} TIMEOUT ${timeout}
      ENVIRONMENT "TEST_PROGRAM=${program}")
    if(label STREQUAL "mysql")
      # The server programs share one test database and its tables (one empties the payments
      # another has just filled): they take turns.
      set_tests_properties(${program} PROPERTIES RESOURCE_LOCK test_database)
    endif()
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(entry ${program}_${index})
    add_test(NAME ${entry} COMMAND ${program}
      --gtest_output=xml:${CMAKE_BINARY_DIR}/test-reports/${entry}.xml
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${entry} PROPERTIES LABELS ${label} TIMEOUT ${timeout}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};TEST_PROGRAM=${program}")
    if(label STREQUAL "mysql")
      set_tests_properties(${entry} PROPERTIES RESOURCE_LOCK test_database)
    endif()
  endforeach()
endfunction()

function(project_test_program program sources deps)
  add_executable(${program} ${sources})
  target_link_libraries(${program} PRIVATE ${deps} test_support GTest::gtest_main GTest::gmock)
  project_link_plainly(${program})
  project_speed_up(${program} PROJECT_PCH_TESTS ON)
  if(PROJECT_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a batched source for a header and warns when a test's class derives from its
    # file's anonymous fixture; in the test's own file that is the ordinary way to write it.
    target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# project_tests(<name> DIR <folder> DEPS <target>...)
# Every test runs in the top of the build tree: source paths the compiler cache wrote relative to
# it (fixtures found next to a test's source) resolve there, and screenshots land in its
# screenshots/ folder.
# Files named *_test.cpp make the program <name> (label "unit"); files named *_itest.cpp cross the
# wire to the test server and make <name>_mysql (label "mysql"); files named *_gtest.cpp drive the
# program on a real X server (they start their own) and make <name>_gui (label "gui").
# Large unit programs run as shards <name>_0, <name>_1, ... in parallel; large server programs
# run as shards one after another (their tests share one database); GUI programs run whole, as
# their tests share one display.
function(project_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE unit_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*_test.cpp")
  file(GLOB_RECURSE mysql_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*_itest.cpp")
  file(GLOB_RECURSE gui_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*_gtest.cpp")
  if(unit_sources)
    project_test_program(${name} "${unit_sources}" "${ARG_DEPS}")
    list(LENGTH unit_sources count)
    math(EXPR shards "(${count} + ${PROJECT_FILES_PER_SHARD} - 1) / ${PROJECT_FILES_PER_SHARD}")
    if(shards GREATER PROJECT_MAX_SHARDS)
      set(shards ${PROJECT_MAX_SHARDS})
    endif()
    project_test_entries(${name} unit ${PROJECT_TIMEOUT_UNIT} ${shards})
  endif()
  if(mysql_sources)
    project_test_program(${name}_mysql "${mysql_sources}" "${ARG_DEPS}")
    # A large server program runs as shards too, in turn (they share the database), so that
    # each has its own time-out: the program's posts wait for a second of their own.
    list(LENGTH mysql_sources count)
    math(EXPR shards "(${count} + ${PROJECT_FILES_PER_SHARD} - 1) / ${PROJECT_FILES_PER_SHARD}")
    if(shards GREATER PROJECT_MAX_SHARDS)
      set(shards ${PROJECT_MAX_SHARDS})
    endif()
    project_test_entries(${name}_mysql mysql ${PROJECT_TIMEOUT_MYSQL} ${shards})
  endif()
  if(gui_sources)
    project_test_program(${name}_gui "${gui_sources}" "${ARG_DEPS}")
    # The X server's side of the tests (its own Xvfb, XTest's keys and clicks, screenshots).
    target_link_libraries(${name}_gui PRIVATE test_support_gui)
    project_test_entries(${name}_gui gui ${PROJECT_TIMEOUT_GUI} 1)
  endif()
endfunction()
