# Build helpers shared by every folder.

# velmora_warnings(target): the warning set every target builds with.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# velmora_narrowing(target): an implicit conversion that may lose part of a
# value (a 64-bit turn number or size into an int, a double into an int) is
# an error. Sign conversions and losing a double's precision to a float are
# left out: they rarely change what a program does. Targets of core/ and app/
# set VELMORA_NARROWING, and their test executables follow it.
function(velmora_narrowing target)
  target_compile_options(${target} PRIVATE -Werror=conversion -Wno-float-conversion)
endfunction()

# velmora_add_test(NAME name SOURCES ... LIBRARIES ... [WIDGETS])
# One GoogleTest executable per folder, registered with ctest. Tests run with
# Qt's test mode for standard paths so they never touch the user's data.
function(velmora_add_test)
  cmake_parse_arguments(T "WIDGETS" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/core/test_support/test_main.cpp)
  velmora_warnings(${T_NAME})
  if(VELMORA_NARROWING)
    velmora_narrowing(${T_NAME})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} velmora_test_support GTest::gmock)
  if(T_WIDGETS)
    target_compile_definitions(${T_NAME} PRIVATE VELMORA_TEST_WIDGETS=1)
  endif()
  # The offscreen platform and the source folder come from the test's main
  # and its support library, not from ctest's environment.
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# velmora_add_benchmark(NAME name SOURCES ... LIBRARIES ...): built, never run by ctest.
function(velmora_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  velmora_warnings(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBRARIES} benchmark::benchmark)
endfunction()

include(GoogleTest)

# velmora_folder(TARGET target TEST test_name [LIBRARIES ...] [WIDGETS])
# Adds the folder's sources (every .cpp but *_test.cpp) to `target`, and its
# *_test.cpp files to the folder's one test executable.
function(velmora_folder)
  cmake_parse_arguments(F "WIDGETS" "TARGET;TEST" "LIBRARIES" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_test_*.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.h)
  set(sources ${all_sources})
  if(test_sources)
    list(REMOVE_ITEM sources ${test_sources})
  endif()
  target_sources(${F_TARGET} PRIVATE ${sources})
  if(test_sources)
    set(widgets "")
    if(F_WIDGETS)
      set(widgets WIDGETS)
    endif()
    velmora_add_test(NAME ${F_TEST} SOURCES ${test_sources} ${support_sources}
      LIBRARIES ${F_TARGET} ${F_LIBRARIES} ${widgets})
  endif()
endfunction()
