# zr_discover_tests(<test program>)
# Registers the program's tests with CTest: one test per test (the default), or with
# ZR_TESTS_PER_SUITE one test per suite, which runs the suite's tests in one process and so saves
# a process start per test (a sanitizer's start and leak check cost more than most tests).
# Tests named in ZR_EXCLUDED_TESTS (a file of full test names, one per line) are left out of
# the suites. CTest starts tests of a higher cost first: a program whose suites run long (windows,
# whole program runs) is given one in ZR_TEST_COST_<target>, so that a clean tree, which has no
# timings from an earlier run, does not end on them; ZR_TEST_PART_SIZE_<target> registers a suite
# of the program with more tests than that in parts that run side by side (a whole-program suite
# that would otherwise end the run alone). Where this machine lets the build mount a file system
# of a test's own (as root), each test runs with a /dev/shm of its own (tests/scripts/own-shm.sh
# says why); elsewhere the tests share the machine's.
if(NOT DEFINED ZR_TEST_LAUNCHER)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/own-shm.sh true
                  RESULT_VARIABLE zr_own_shm_rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 10)
  if(zr_own_shm_rc EQUAL 0)
    set(ZR_TEST_LAUNCHER ${CMAKE_SOURCE_DIR}/tests/scripts/own-shm.sh)
  else()
    set(ZR_TEST_LAUNCHER "")
  endif()
  set(ZR_TEST_LAUNCHER "${ZR_TEST_LAUNCHER}" CACHE STRING "Program each test is started under (empty: none)")
  message(STATUS "Tests start under: ${ZR_TEST_LAUNCHER}")
endif()

function(zr_discover_tests target)
  if(NOT ZR_TESTS_PER_SUITE)
    if(ZR_TEST_LAUNCHER)
      set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${ZR_TEST_LAUNCHER})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    return()
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUTPUT=${list_file}
            -DEXCLUDED=${ZR_EXCLUDED_TESTS} -DTIMEOUT=900 -DCOST=${ZR_TEST_COST_${target}}
            -DPART_SIZE=${ZR_TEST_PART_SIZE_${target}} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}
            "-DLAUNCHER=${ZR_TEST_LAUNCHER}"
            -P ${CMAKE_SOURCE_DIR}/cmake/GTestSuitesScript.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
