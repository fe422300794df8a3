# The archive and streaming storage package: every .cpp under
# TavrenikCore/source/packages, one library that calls only the core and the
# codecs.
#
# The storage system (streaming/StorageSystem.cpp) makes the chunk pool at
# start-up and installs the storage items' shut-downs; nothing references its
# static initialiser, so it is an object library whose objects reach every
# program that links the package, as the core's start-up table does.
file(GLOB_RECURSE TAVRENIK_STORAGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/TavrenikCore/source/packages/*.cpp)
set(TAVRENIK_STORAGE_STARTUP ${CMAKE_SOURCE_DIR}/TavrenikCore/source/packages/streaming/StorageSystem.cpp)
if(EXISTS ${TAVRENIK_STORAGE_STARTUP})
  list(REMOVE_ITEM TAVRENIK_STORAGE_SOURCES ${TAVRENIK_STORAGE_STARTUP})
endif()
if(TAVRENIK_STORAGE_SOURCES)
  add_library(tavrenik_storage STATIC ${TAVRENIK_STORAGE_SOURCES})
  target_include_directories(tavrenik_storage PUBLIC ${CMAKE_SOURCE_DIR}/TavrenikCore/Include
    ${CMAKE_SOURCE_DIR}/TavrenikCore/source/packages
    PRIVATE ${CMAKE_SOURCE_DIR}/TavrenikCore/source)
  target_compile_options(tavrenik_storage PRIVATE ${TAVRENIK_WARNINGS})
  target_link_libraries(tavrenik_storage PUBLIC tavrenik_core
    PRIVATE ZLIB::ZLIB BZip2::BZip2 lzma_sdk)
  set_target_properties(tavrenik_storage PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(EXISTS ${TAVRENIK_STORAGE_STARTUP})
    add_library(tavrenik_storage_startup OBJECT ${TAVRENIK_STORAGE_STARTUP})
    target_include_directories(tavrenik_storage_startup PRIVATE ${CMAKE_SOURCE_DIR}/TavrenikCore/Include
      ${CMAKE_SOURCE_DIR}/TavrenikCore/source/packages ${CMAKE_SOURCE_DIR}/TavrenikCore/source)
    target_compile_options(tavrenik_storage_startup PRIVATE ${TAVRENIK_WARNINGS})
    set_target_properties(tavrenik_storage_startup PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_sources(tavrenik_storage INTERFACE $<TARGET_OBJECTS:tavrenik_storage_startup>)
  endif()
endif()
