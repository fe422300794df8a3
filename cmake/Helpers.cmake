include(GoogleTest)

# tavrenik_test(NAME n SOURCES ... [LIBS ...] [THREADED] [RESOURCE_LOCK name])
# One GoogleTest executable registered through CTest. Under a ThreadSanitizer
# build only tests marked THREADED are built. RESOURCE_LOCK keeps the
# program's tests from running at the same time as each other (and as other
# tests holding the same lock), for tests that share files beside the program.
function(tavrenik_test)
  cmake_parse_arguments(T "THREADED" "NAME;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  if(TAVRENIK_FUZZ OR (TAVRENIK_SANITIZE STREQUAL "thread" AND NOT T_THREADED))
    return()
  endif()
  if(TAVRENIK_SANITIZE STREQUAL "address")
    list(APPEND T_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  endif()
  add_executable(test_${T_NAME} ${T_SOURCES})
  target_compile_options(test_${T_NAME} PRIVATE ${TAVRENIK_WARNINGS})
  target_include_directories(test_${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(test_${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(test_${T_NAME} PRIVATE
    TAVRENIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TAVRENIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(lock)
  if(T_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(test_${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ${lock} ENVIRONMENT "QT_QPA_PLATFORM=offscreen\\;TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1")
endfunction()

# tavrenik_fuzz(NAME n SOURCES ... [LIBS ...] CORPUS dir)
# One libFuzzer target, built only in the fuzz build (TAVRENIK_FUZZ). CORPUS is
# its committed seed folder; scripts/fuzz runs every target listed in
# <build>/fuzz_targets.txt ("program seed-folder" a line).
function(tavrenik_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT TAVRENIK_FUZZ)
    return()
  endif()
  if(NOT F_CORPUS OR NOT IS_DIRECTORY ${F_CORPUS})
    message(FATAL_ERROR "fuzz target ${F_NAME}: CORPUS folder '${F_CORPUS}' missing")
  endif()
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  target_compile_options(fuzz_${F_NAME} PRIVATE ${TAVRENIK_WARNINGS})
  target_include_directories(fuzz_${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS} Threads::Threads)
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${CMAKE_CURRENT_BINARY_DIR}/fuzz_${F_NAME} ${F_CORPUS}\n")
endfunction()

# tavrenik_benchmark(NAME n SOURCES ... [LIBS ...])
function(tavrenik_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${B_NAME} ${B_SOURCES})
  target_compile_options(bench_${B_NAME} PRIVATE ${TAVRENIK_WARNINGS})
  target_link_libraries(bench_${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# Adds every folder below DIR that has a CMakeLists.txt (at any depth; those
# files never add their own subfolders).
# An optional second argument is a regular expression of folders to leave out.
function(tavrenik_add_subfolders dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  if(ARGC GREATER 1)
    list(FILTER lists EXCLUDE REGEX "${ARGV1}")
  endif()
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(child ${l} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()
