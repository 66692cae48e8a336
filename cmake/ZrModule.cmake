# zr_add_module(<target> <folder> DEPS <libs...>)
# A module is the static library of one folder: every .cpp directly in it.
# Its tests are every *_test.cpp under tests/<folder>/, built into <target>_tests.
set(ZR_MODULES "" CACHE INTERNAL "")

function(zr_add_module target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    # An empty folder still gives a library so that dependents link.
    set(stub ${CMAKE_BINARY_DIR}/stubs/${target}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set(ZR_MODULES ${ZR_MODULES} "${target}|${folder}" CACHE INTERNAL "")
endfunction()

# With ZR_TEST_PCH, the test framework's header is precompiled for the test program.
function(zr_test_pch target)
  if(ZR_TEST_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    # With the test framework's header first, GCC 12 sees a false overrun in the standard
    # library's string copy (fixed in GCC 13); the warning stays visible but does not fail.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=array-bounds)
    endif()
  endif()
endfunction()

# Support code shared by every test executable (tests/support/, its *_test.cpp files excepted),
# linked in as objects so that the heap call counter's replacements of malloc and free are always
# part of the executable, used or not.
function(zr_add_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  add_library(zr_test_support OBJECT ${sources})
  target_include_directories(zr_test_support PUBLIC ${CMAKE_SOURCE_DIR})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*_test.cpp)
  if(tests)
    add_executable(zr_test_support_tests ${tests})
    target_link_libraries(zr_test_support_tests PRIVATE zr_test_support zr_app GTest::gtest GTest::gmock GTest::gtest_main)
    zr_test_pch(zr_test_support_tests)
    gtest_discover_tests(zr_test_support_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

function(zr_add_module_tests)
  zr_add_test_support()
  foreach(entry ${ZR_MODULES})
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 target)
    list(GET parts 1 folder)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
    # Tests of a folder do not include those of its sub-folders that are modules of their own.
    list(FILTER tests EXCLUDE REGEX "${CMAKE_SOURCE_DIR}/tests/${folder}/(util|main)/")
    if(tests)
      file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_fixture.cpp)
      add_executable(${target}_tests ${tests} ${helpers})
      target_link_libraries(${target}_tests PRIVATE zr_test_support zr_app GTest::gtest GTest::gmock GTest::gtest_main)
      zr_test_pch(${target}_tests)
      target_compile_definitions(${target}_tests PRIVATE
        ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZR_BINARY_DIR="${CMAKE_BINARY_DIR}")
      gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
endfunction()
