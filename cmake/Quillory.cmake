# Helpers shared by every folder's CMakeLists.txt.

# quillory_library(<name> [DEPS <libs>...])
# One static library from every .cpp below the calling folder. Headers are included as "<folder>/<file>.h"
# from the source root.
function(quillory_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# quillory_tests(<label> [DEPS <libs>...])
# One GoogleTest program from every .cpp below the calling folder; each test case becomes a CTest test
# carrying the label.
function(quillory_tests label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${label}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} quillory_test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    TEST_PREFIX "${label}."
    PROPERTIES LABELS ${label} TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()

# quillory_scalar_run(<label>)
# The label's whole test program once more with every pixel loop held to its plain scalar form (the form the
# vector kernels are compared with), so that both the best level of this processor and the reference run the
# whole suite. In the ordinary tree only: the sanitizer trees reach the scalar forms through the level tests.
function(quillory_scalar_run label)
  if(QUILLORY_SANITIZE OR QUILLORY_TSAN)
    return()
  endif()
  add_test(NAME ${label}.whole_program_at_scalar_level COMMAND ${label}_tests --gtest_brief=1)
  set_tests_properties(${label}.whole_program_at_scalar_level PROPERTIES
    ENVIRONMENT QUILLORY_SIMD=scalar LABELS ${label} TIMEOUT 600)
endfunction()
