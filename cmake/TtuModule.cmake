# One static library per source folder, so a half-finished folder never breaks the others.
#   ttu_module(NAME engine_core DIR core DEPS ... LIBS ...)
# Sources: every .cpp below DIR (relative to the calling CMakeLists). Headers are included
# from the repository root, e.g. #include "engine/core/game_object.h".
set(TTU_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)

function(ttu_warnings target)
  target_compile_options(${target} PRIVATE ${TTU_WARNINGS})
  if(TTU_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(ttu_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR}/*.cpp)
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} ${M_LIBS})
    ttu_warnings(${M_NAME})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()
endfunction()

# One GoogleTest executable per test folder:
#   ttu_test(NAME test_engine_core DIR core DEPS engine_core)
function(ttu_test)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE TTU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             TTU_BINARY_DIR="${PROJECT_BINARY_DIR}")
  ttu_warnings(${T_NAME})
  # Tests reach through pointers they have just asserted on; at -O2 GCC cannot see the assertion
  # and reports every such line.
  target_compile_options(${T_NAME} PRIVATE -Wno-null-dereference)
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
