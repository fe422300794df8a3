# The archive and streaming storage package: every .cpp under
# TavrenikCore/source/packages, one library that calls only the core and the
# codecs.
file(GLOB_RECURSE TAVRENIK_STORAGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/TavrenikCore/source/packages/*.cpp)
if(TAVRENIK_STORAGE_SOURCES)
  add_library(tavrenik_storage STATIC ${TAVRENIK_STORAGE_SOURCES})
  target_include_directories(tavrenik_storage PUBLIC ${CMAKE_SOURCE_DIR}/TavrenikCore/Include
    ${CMAKE_SOURCE_DIR}/TavrenikCore/source/packages
    PRIVATE ${CMAKE_SOURCE_DIR}/TavrenikCore/source)
  target_compile_options(tavrenik_storage PRIVATE ${TAVRENIK_WARNINGS})
  target_link_libraries(tavrenik_storage PUBLIC tavrenik_core
    PRIVATE ZLIB::ZLIB BZip2::BZip2 lzma_sdk)
  set_target_properties(tavrenik_storage PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
