# Helpers shared by every folder's CMakeLists.txt.

# Unity builds: the sources of each folder are compiled a few at a time as one unit, so that the headers they
# share (the standard library, SDL, GoogleTest) are parsed once a unit instead of once a file. The generated
# units include the sources by their path from the source root, so that they read the same in every checkout
# and the compiler cache serves a fresh clone from the builds of another. File-local names (anonymous
# namespaces, statics) must therefore be unique within a folder, and within a whole test program, whose units
# take its sources across its folders (its files are small, and the test framework's headers cost the most).
option(QUILLORY_UNITY "Compile the sources of each folder a few at a time as one unit" ON)
set(QUILLORY_UNITY_BATCH 20 CACHE STRING "The most source files compiled as one unit")
# Which sources lead the units of a folder of the game: its sources, sorted, are taken from a third (1) or two
# thirds (2) of the way along. A unit's first source is compiled with nothing before it, which checks its
# includes: the test trees lead with different sources, so that the by-file check has fewer left to check
# (./check). A test program's units (WHOLE_TARGET), which that check leaves out, keep their order.
set(QUILLORY_UNITY_LEAD 0 CACHE STRING "Where in each folder's sorted sources the units start: 0, 1 or 2 thirds")
if(NOT QUILLORY_UNITY_LEAD MATCHES "^[012]$")
  message(FATAL_ERROR "QUILLORY_UNITY_LEAD is 0, 1 or 2, not '${QUILLORY_UNITY_LEAD}'")
endif()
if(QUILLORY_UNITY)
  # GCC warns of a class holding a type of an anonymous namespace when the class stands in an included file, which
  # in a unity unit every source is.
  add_compile_options(-Wno-subobject-linkage)
endif()

# quillory_target_sources(<target> <sources>... [ALONE <sources>...] [WHOLE_TARGET])
# Adds the sources to the target: grouped into unity units by folder (WHOLE_TARGET: across its folders), or one by
# one without QUILLORY_UNITY.
# A source named under ALONE, one with its own compile options or definitions, and every file of a simd/ folder
# (each builds the shared vector headers for one instruction set, which a unit can do once) is compiled on its own.
function(quillory_target_sources target)
  cmake_parse_arguments(ARG "WHOLE_TARGET" "" "ALONE" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS})
  set(alone "")
  foreach(source IN LISTS ARG_ALONE)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE full)
    list(APPEND alone ${full})
  endforeach()
  if(NOT QUILLORY_UNITY)
    target_sources(${target} PRIVATE ${sources})
    return()
  endif()
  list(SORT sources)
  set(folders "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE full)
    cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    get_source_file_property(own_options ${source} COMPILE_OPTIONS)
    get_source_file_property(own_definitions ${source} COMPILE_DEFINITIONS)
    if(own_options OR own_definitions OR full IN_LIST alone OR relative MATCHES "^\\.\\."
       OR relative MATCHES "(^|/)simd/")
      target_sources(${target} PRIVATE ${source})
      continue()
    endif()
    if(ARG_WHOLE_TARGET)
      set(folder ${target})
    else()
      cmake_path(GET relative PARENT_PATH folder)
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folder_${key} ${relative})
    list(APPEND folders ${key})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(units "")
  foreach(key IN LISTS folders)
    list(LENGTH folder_${key} count)
    math(EXPR lead "${count} * ${QUILLORY_UNITY_LEAD} / 3")
    if(lead GREATER 0 AND NOT ARG_WHOLE_TARGET)
      list(SUBLIST folder_${key} ${lead} -1 after)
      list(SUBLIST folder_${key} 0 ${lead} before)
      set(folder_${key} ${after} ${before})
    endif()
    set(index 0)
    set(count 0)
    set(content "")
    foreach(relative IN LISTS folder_${key})
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL QUILLORY_UNITY_BATCH)
        set(unit ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${key}_${index}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
        list(APPEND units ${unit})
        math(EXPR index "${index} + 1")
        set(count 0)
        set(content "")
      endif()
    endforeach()
    if(count GREATER 0)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${key}_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
      list(APPEND units ${unit})
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${units})
endfunction()

# quillory_library(<name> [DEPS <libs>...] [ALONE <sources>...] [FOLDERS <folders>...])
# One static library from every .cpp below the calling folder, or below the FOLDERS of it only; the ALONE ones are
# compiled on their own, outside the unity units. Headers are included as "<folder>/<file>.h" from the source root.
function(quillory_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;ALONE;FOLDERS" ${ARGN})
  if(ARG_FOLDERS)
    set(sources "")
    foreach(folder IN LISTS ARG_FOLDERS)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC)
  quillory_target_sources(${name} ${sources} ALONE ${ARG_ALONE})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# quillory_test_code(<target>)
# A target of test code (test programs and their helpers) compiles for speed of building: -Og keeps the
# cases quick to run (a plain -O0 doubles the time of the pixel tests) at a third less compiling than -O2, and the
# line tables are all a failure's stack needs. The code under test keeps the tree's own level.
function(quillory_test_code target)
  target_compile_options(${target} PRIVATE -Og -g1)
  # The undefined-behaviour sanitizer's check of dynamic types costs a quarter of the compile of test code (the
  # test framework's classes), for casts the tests do not make; the code under test keeps it.
  if(QUILLORY_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# quillory_tests(<label> [SHARDS <n>] [DEPS <libs>...] [EXCLUDE <folders>...] [TSAN_SOURCES <sources>...])
# One GoogleTest program from every .cpp below the calling folder but the EXCLUDE folders (relative to it: helper
# programs the tests start), run by CTest as <n> shards (default 1): each
# shard is one process running every n-th case, as <label>.shard_<i>_of_<n>. A failing shard names its failing
# cases in its output; one case runs alone with the program's --gtest_filter=Suite.Case.
# TSAN_SOURCES (relative to the folder): the sources whose cases start threads, and the helpers they need. In the
# ThreadSanitizer tree the program is made of these alone and its shards carry the label "threads" (the sanitizer finds nothing in the
# other cases, which the other trees run, at ten times their cost); a program without them is not built there.
# In the ordinary tree the test main fails a case that starts a thread from a source not listed.
function(quillory_tests label)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS;EXCLUDE;TSAN_SOURCES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  set(threaded "")
  foreach(source IN LISTS ARG_TSAN_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE full)
    if(NOT full IN_LIST sources)
      message(FATAL_ERROR "quillory_tests(${label}): TSAN_SOURCES names ${source}, which is not one of its sources")
    endif()
    cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    list(APPEND threaded ${relative})
  endforeach()
  set(labels ${label})
  if(QUILLORY_TSAN)
    if(NOT ARG_TSAN_SOURCES)
      return()
    endif()
    list(TRANSFORM threaded PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    list(APPEND labels threads)
  endif()
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(target ${label}_tests)
  add_executable(${target} $<TARGET_OBJECTS:quillory_test_main>)
  quillory_target_sources(${target} ${sources} WHOLE_TARGET)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} quillory_test_support GTest::gmock GTest::gtest)
  quillory_test_code(${target})
  string(JOIN ":" threaded_list ${threaded})
  quillory_add_shards(${label} LABELS ${labels} SHARDS ${ARG_SHARDS} COMMAND ${target} --gtest_brief=1
                      ENVIRONMENT "QUILLORY_TSAN_SOURCES=${threaded_list}")
endfunction()

# quillory_add_shards(<name> LABELS <labels>... SHARDS <n> COMMAND <program> <arguments>...
#                     [ENVIRONMENT <var=value>...])
# The tests <name>.shard_<i>_of_<n>, each running the GoogleTest program on every n-th case. In the ordinary tree a
# shard takes two of CTest's slots (PROCESSORS), as it keeps a processor busy from start to end, and ./check gives
# CTest two slots a processor there: the whole-program tests, which spend most of their time waiting on X servers
# and on the games' clocks, take one each and run beside the shards. Under the sanitizers the whole programs keep
# a processor busy too, and every test takes one slot.
function(quillory_add_shards name)
  cmake_parse_arguments(ARG "" "SHARDS" "LABELS;COMMAND;ENVIRONMENT" ${ARGN})
  set(slots 2)
  if(QUILLORY_SANITIZE OR QUILLORY_TSAN)
    set(slots 1)
  endif()
  set(count ${ARG_SHARDS})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    set(test ${name}.shard_${index}_of_${count})
    add_test(NAME ${test} COMMAND ${ARG_COMMAND})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index};${ARG_ENVIRONMENT}"
      LABELS "${ARG_LABELS}" TIMEOUT 600 PROCESSORS ${slots})
  endforeach()
endfunction()

# quillory_scalar_run(<label> [SHARDS <n>] [SAME_AT_EVERY_LEVEL <suites>...])
# The label's whole test program once more with every pixel loop held to its plain scalar form (the form the
# vector kernels are compared with), so that both the best level of this processor and the reference run the
# whole suite. In the ordinary tree only: the sanitizer trees reach the scalar forms through the level tests.
# SAME_AT_EVERY_LEVEL: suites this run would repeat exactly, left out of it: those whose code has no pixel loop,
# and those that go through every level themselves.
function(quillory_scalar_run label)
  cmake_parse_arguments(ARG "" "SHARDS" "SAME_AT_EVERY_LEVEL" ${ARGN})
  if(QUILLORY_SANITIZE OR QUILLORY_TSAN)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(environment QUILLORY_SIMD=scalar)
  if(ARG_SAME_AT_EVERY_LEVEL)
    list(TRANSFORM ARG_SAME_AT_EVERY_LEVEL APPEND ".*")
    string(JOIN ":" skipped ${ARG_SAME_AT_EVERY_LEVEL})
    list(APPEND environment "GTEST_FILTER=-${skipped}")
  endif()
  quillory_add_shards(${label}.scalar_level LABELS ${label} SHARDS ${ARG_SHARDS}
                      COMMAND ${label}_tests --gtest_brief=1 ENVIRONMENT ${environment})
endfunction()

# quillory_test_costs(<test>=<seconds>...)
# Long tests start first: ctest runs tests in order of cost, and a fresh tree has no timings of its own yet, so
# without these a long whole-program test registered last starts last and ends the run alone. Tests this tree does
# not have are passed over. (A test's properties can be set only where it is added.)
function(quillory_test_costs)
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 name)
    list(GET parts 1 cost)
    if(TEST ${name})
      set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()
