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
  zr_use_pch(${target} zr_pch_sources)
  zr_unity(${target})
  set(ZR_MODULES ${ZR_MODULES} "${target}|${folder}" CACHE INTERNAL "")
endfunction()

# The standard headers most of the tree includes. With ZR_PCH they are compiled once per tree
# into one precompiled header for the libraries and one, with the test framework's header, for
# the test programs: most of a translation unit's compile time is spent in these headers.
set(ZR_PCH_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <functional> <map> <memory> <mutex> <string> <string_view> <thread>
    <unordered_map> <utility> <vector>)

# The optimisation of the tests' own code, which is most of a tree's compile time (the code under
# test keeps the tree's): by default -O1 in an optimised tree and the tree's own in a Debug tree;
# ZR_TEST_CODE_OPTIMIZATION sets it for every tree type (CI: -O0), and
# ZR_TEST_CODE_OPTIMIZATION_<target> for one test program whose own code needs more.
set(ZR_TEST_CODE_OPTIMIZATION "" CACHE STRING "The optimisation flag of the tests' own code (empty: the default)")

function(zr_test_optimization target out_var)
  if(DEFINED ZR_TEST_CODE_OPTIMIZATION_${target})
    set(${out_var} ${ZR_TEST_CODE_OPTIMIZATION_${target}} PARENT_SCOPE)
  elseif(ZR_TEST_CODE_OPTIMIZATION)
    set(${out_var} ${ZR_TEST_CODE_OPTIMIZATION} PARENT_SCOPE)
  else()
    set(${out_var} $<$<CONFIG:RelWithDebInfo,Release>:-O1> PARENT_SCOPE)
  endif()
endfunction()

# Every test program is compiled with these definitions, so that all of them can share one
# precompiled header.
function(zr_test_definitions target)
  target_compile_definitions(${target} PRIVATE
    ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  zr_test_optimization(${target} optimization)
  target_compile_options(${target} PRIVATE ${optimization})
endfunction()

# The owner of a precompiled header is compiled with the definitions and options that the
# libraries it serves pass on (those of the packages they use, such as _REENTRANT).
function(zr_pch_flags_of owner library)
  target_compile_definitions(${owner} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
  target_compile_options(${owner} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>)
endfunction()

# The targets that own the precompiled headers, each compiled with the flags of those that reuse
# its header: one for the libraries (made before the first module) and one for the test programs.
function(zr_add_pch_owners)
  if(NOT ZR_PCH)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/stubs/zr_pch_owner.cpp)
  file(WRITE ${stub} "// owns the precompiled header\n")
  add_library(zr_pch_sources OBJECT ${stub})
  zr_pch_flags_of(zr_pch_sources zr_platform)
  zr_pch_warnings(zr_pch_sources)
  target_precompile_headers(zr_pch_sources PRIVATE ${ZR_PCH_HEADERS})
endfunction()

function(zr_add_test_pch_owner)
  if(ZR_PCH)
    set(stub ${CMAKE_BINARY_DIR}/stubs/zr_pch_owner.cpp)
    add_library(zr_pch_tests OBJECT ${stub})
    target_link_libraries(zr_pch_tests PRIVATE GTest::gtest)
    zr_pch_flags_of(zr_pch_tests zr_app)
    zr_test_definitions(zr_pch_tests)
    zr_pch_warnings(zr_pch_tests)
    target_precompile_headers(zr_pch_tests PRIVATE <gtest/gtest.h> ${ZR_PCH_HEADERS})
  endif()
endfunction()

# With the standard headers included first, GCC 12 sees false overruns in the standard
# library's string copy (fixed in GCC 13) in every file that copies a string: those checks are off
# in such a tree (the sanitizer tree's compiler and AddressSanitizer still check the bounds).
function(zr_pch_warnings target)
  if(ZR_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# The target compiles with the precompiled header of owner (zr_pch_sources or zr_pch_tests).
function(zr_use_pch target owner)
  if(ZR_PCH)
    zr_pch_warnings(${target})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# A test program of an optimisation of its own cannot use the shared header, which was compiled
# for the others' (the compilers refuse a header compiled at another optimisation).
function(zr_test_pch target)
  zr_test_definitions(${target})
  if(NOT DEFINED ZR_TEST_CODE_OPTIMIZATION_${target})
    zr_use_pch(${target} zr_pch_tests)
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
    zr_discover_tests(zr_test_support_tests)
  endif()
endfunction()

function(zr_add_module_tests)
  zr_add_test_pch_owner()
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
      zr_unity(${target}_tests)
      zr_discover_tests(${target}_tests)
    endif()
  endforeach()
endfunction()
