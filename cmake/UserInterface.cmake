# The launcher's window side: every .cpp under Source/ except the launcher's
# common helpers (they belong to the engine) and the program entry, plus the
# Ogg converter under Shared/Shared/OggConverter. One library over the
# engine, the core, Qt's window modules, OpenAL and the Ogg codecs.
file(GLOB_RECURSE OSTRANE_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/Source/*.cpp ${CMAKE_SOURCE_DIR}/Source/*.h
  ${CMAKE_SOURCE_DIR}/Shared/Shared/OggConverter/*.cpp ${CMAKE_SOURCE_DIR}/Shared/Shared/OggConverter/*.h)
list(FILTER OSTRANE_UI_SOURCES EXCLUDE REGEX ".*/Source/(OstraneCommon\\.(cpp|h)|main\\.cpp)$")
set(OSTRANE_UI_CPP ${OSTRANE_UI_SOURCES})
list(FILTER OSTRANE_UI_CPP INCLUDE REGEX "\\.cpp$")
if(OSTRANE_UI_CPP)
  add_library(ostrane_ui STATIC ${OSTRANE_UI_SOURCES})
  target_include_directories(ostrane_ui PUBLIC ${CMAKE_SOURCE_DIR}/Source ${CMAKE_SOURCE_DIR}/Shared)
  target_compile_options(ostrane_ui PRIVATE ${TAVRENIK_WARNINGS})
  target_link_libraries(ostrane_ui PUBLIC ostrane_engine tavrenik_core
    Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Xml Qt5::UiTools Qt5::WebKitWidgets
    PkgConfig::OPENAL PkgConfig::VORBIS PkgConfig::OGG PkgConfig::THEORA)
endif()
