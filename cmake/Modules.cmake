# topple_module(NAME <target> [DEPS <targets...>] [PRIVATE <targets...>] [EXCLUDE <file names...>])
# Every .cpp under the calling folder (recursively) becomes part of the target, but those
# named in EXCLUDE (a program's main); a folder with no sources yet is an INTERFACE target so
# dependants still link. DEPS are the target's interface: its headers include theirs. PRIVATE
# ones only its .cpp files use. scripts/check_layers reads these lists: a target's files may
# include only what they name (and, through them, what those name). Headers in the folder's
# private/ are the target's own: on its include path only, included by their bare name.
function(topple_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(srcs)
    add_library(${M_NAME} ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/private)
      target_include_directories(${M_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/private)
    endif()
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_PRIVATE})
  endif()
endfunction()

# topple_tests(<folder under tests/> <target to test> [extra libs...])
# Each *_test.cpp is its own executable (so one module's tests build alone);
# other .cpp files in the folder are shared test support for that folder.
function(topple_tests folder target)
  set(dir ${PROJECT_SOURCE_DIR}/tests/${folder})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(support ${all})
  if(tests)
    list(REMOVE_ITEM support ${tests})
  endif()
  string(REPLACE "/" "_" prefix ${folder})
  set(support_lib "")
  if(support)
    add_library(${prefix}_testsupport STATIC ${support})
    target_link_libraries(${prefix}_testsupport PUBLIC ${target} ${ARGN} GTest::gtest GTest::gmock)
    target_include_directories(${prefix}_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    set(support_lib ${prefix}_testsupport)
  endif()
  # Compiled once for all test executables.
  if(NOT TARGET topple_test_environment)
    add_library(topple_test_environment OBJECT ${PROJECT_SOURCE_DIR}/tests/test_environment.cpp)
    target_compile_definitions(topple_test_environment PRIVATE
      TOPPLE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TOPPLE_TEST_DATA_HOME="${CMAKE_BINARY_DIR}/test-data")
  endif()
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    set(exe ${prefix}_${name})
    # The environment first: its set-up runs before the test file's own statics read it.
    add_executable(${exe} $<TARGET_OBJECTS:topple_test_environment> ${t})
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${exe} PRIVATE ${target} ${support_lib} ${ARGN} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 TEST_PREFIX "${prefix}.")
  endforeach()
endfunction()

# topple_benchmarks(<folder under bench/> <target> [extra libs...]): one executable per .cpp.
function(topple_benchmarks folder target)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${folder}/*.cpp)
  foreach(f ${files})
    get_filename_component(name ${f} NAME_WE)
    add_executable(bench_${name} ${f})
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    target_link_libraries(bench_${name} PRIVATE ${target} ${ARGN} benchmark::benchmark)
  endforeach()
endfunction()
