# The core system library: every .cpp under TavrenikCore/source/system.
# The start-up registration table ("Startup*.cpp") is built as an object
# library whose objects reach every program that links the core, because
# nothing references its static initialisers and a static link would drop it.
file(GLOB_RECURSE TAVRENIK_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/TavrenikCore/source/system/*.cpp)
file(GLOB_RECURSE TAVRENIK_CORE_STARTUP CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/TavrenikCore/source/system/*/Startup*.cpp)
if(TAVRENIK_CORE_STARTUP)
  list(REMOVE_ITEM TAVRENIK_CORE_SOURCES ${TAVRENIK_CORE_STARTUP})
endif()

add_library(tavrenik_core STATIC ${TAVRENIK_CORE_SOURCES})
target_include_directories(tavrenik_core PUBLIC ${CMAKE_SOURCE_DIR}/TavrenikCore/Include
  PRIVATE ${CMAKE_SOURCE_DIR}/TavrenikCore/source)
target_compile_options(tavrenik_core PRIVATE ${TAVRENIK_WARNINGS})
# libunwind walks the stacks of the crash report. Its header comes through
# pkg-config; the library itself is loaded at run time with its symbols kept
# local, because linked in it would take over the C++ runtime's _Unwind_*
# entry points for every exception of the program.
pkg_check_modules(LIBUNWIND REQUIRED libunwind)
target_include_directories(tavrenik_core PRIVATE ${LIBUNWIND_INCLUDE_DIRS})
target_link_libraries(tavrenik_core PUBLIC Threads::Threads CURL::libcurl ${CMAKE_DL_LIBS})
set_target_properties(tavrenik_core PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(TAVRENIK_CORE_STARTUP)
  add_library(tavrenik_core_startup OBJECT ${TAVRENIK_CORE_STARTUP})
  target_include_directories(tavrenik_core_startup PRIVATE
    ${CMAKE_SOURCE_DIR}/TavrenikCore/Include ${CMAKE_SOURCE_DIR}/TavrenikCore/source)
  target_compile_options(tavrenik_core_startup PRIVATE ${TAVRENIK_WARNINGS})
  set_target_properties(tavrenik_core_startup PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_sources(tavrenik_core INTERFACE $<TARGET_OBJECTS:tavrenik_core_startup>)
endif()
