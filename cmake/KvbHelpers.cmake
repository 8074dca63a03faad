# kvb_add_library(NAME DIR... [DEPS libs...])
# Every .cpp below the given folders belongs to the library, so adding a source file needs no
# edit here; the headers are found from the project root ("platform/graphics/Graphics.h").
function(kvb_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    # A layer whose sources are not written yet still links, so the tree builds at every step.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:include/kvb>)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/kvb>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# kvb_add_test(NAME DIR DEPS libs...)
# One GoogleTest program per tests/ folder; every .cpp in the folder is part of it.
function(kvb_add_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KVB_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KVB_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "KVB_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 600)
  kvb_test_clears_rewrites(${name})
endfunction()

# kvb_test_clears_rewrites(TEST...)
# With KVB_UPDATE_GOLDEN=1 (or KVB_UPDATE_CORPUS=1) every golden check (or the seed corpus
# check) passes and rewrites files in the tree; only scripts/update-golden may ask for that,
# so a test run through ctest never inherits them from the shell.
function(kvb_test_clears_rewrites)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
               "KVB_UPDATE_GOLDEN=unset:" "KVB_UPDATE_CORPUS=unset:")
endfunction()
