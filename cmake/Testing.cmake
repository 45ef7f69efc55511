# qel_add_gtest(<target> SOURCES <files...> LIBS <libs...>): one GoogleTest executable whose cases
# CTest discovers when the tests run (not at build time, which keeps sanitizer builds quick). The
# executable knows the source folder (QEL_TEST_SOURCE_DIR), so the tests that read files shipped
# in the tree find them however they are run.
function(qel_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(QEL_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  qel_knows_source_dir(${target})
  qel_project_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
endfunction()

# qel_knows_source_dir(<target>): a program built with the test helpers (tests/support) knows the
# source folder, where they find the files shipped in the tree.
function(qel_knows_source_dir target)
  target_compile_definitions(${target} PRIVATE QEL_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
