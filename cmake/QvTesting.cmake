# A test's own deadlines are generous (a busy two-core machine may run it many
# times slower than an idle one); ctest's time-out only ends a test that hangs.
set(QV_TEST_TIMEOUT 300)

# qv_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#              [RESOURCE_LOCK <resource>])
#
# One GoogleTest program; every test case becomes its own CTest test and so
# runs in its own process, which keeps module state from leaking between cases.
# Test programs find the source tree and the build tree through QV_SOURCE_DIR
# and QV_BINARY_DIR (the sandbox tool and the helper programs live there),
# which the shared test main sets.
function(qv_add_gtest name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  set(lock)
  if(ARG_RESOURCE_LOCK)
    # Cases that share one service (the test run's MariaDB server) take turns.
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qv_test_main qv_test_support GTest::gtest Threads::Threads)
  # A program starts once for each of its cases, thousands of times in a run:
  # linked at a fixed address it has no relocations of its own to apply at
  # each start (a GUI program some thirty thousand, a tenth of a short case).
  target_link_options(${name} PRIVATE -no-pie)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    # The two trees come from the test main (tests/support/test_main.cpp):
    # discovery would split an ENVIRONMENT list here.
    PROPERTIES
      LABELS "${ARG_LABELS}"
      ${lock}
      TIMEOUT ${QV_TEST_TIMEOUT})
endfunction()

# qv_add_script_test(<name> <script> [args...]): a shell test run from outside,
# with the same two directories in its environment.
function(qv_add_script_test name script)
  add_test(NAME ${name} COMMAND bash ${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QV_SOURCE_DIR=${PROJECT_SOURCE_DIR};QV_BINARY_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT ${QV_TEST_TIMEOUT})
endfunction()
