# The launcher engine: the flow (engine/), the backend (backend/) and the
# launcher's common helpers (Source/OstraneCommon), one library over QtCore,
# QtGui and QtWidgets. Translations are compiled by lrelease into resources
# under ":/loc".
set(CMAKE_AUTOMOC ON)

file(GLOB_RECURSE OSTRANE_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.h
  ${CMAKE_SOURCE_DIR}/backend/*.cpp ${CMAKE_SOURCE_DIR}/backend/*.h
  ${CMAKE_SOURCE_DIR}/Shared/Shared/Version/*.cpp ${CMAKE_SOURCE_DIR}/Shared/Shared/Version/*.h)
list(APPEND OSTRANE_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/Source/OstraneCommon.cpp ${CMAKE_SOURCE_DIR}/Source/OstraneCommon.h)

add_library(ostrane_engine STATIC ${OSTRANE_ENGINE_SOURCES})
target_include_directories(ostrane_engine PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Source
  ${CMAKE_SOURCE_DIR}/Shared)
target_compile_options(ostrane_engine PRIVATE ${TAVRENIK_WARNINGS})
target_link_libraries(ostrane_engine PUBLIC tavrenik_core Qt5::Core Qt5::Gui Qt5::Widgets
  PRIVATE nlohmann_json::nlohmann_json EXPAT::EXPAT CURL::libcurl)

# Translations: resources/loc/<locale>.ts holds the launcher basics; each
# further area of the launcher keeps its own resources/loc/<area>/<locale>.ts
# so that areas never edit one file. All of a locale's sources are merged by
# lrelease into one :/loc/<locale>.qm.
file(GLOB OSTRANE_TS_BASE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/loc/*.ts)
set(OSTRANE_QM_FILES)
foreach(ts ${OSTRANE_TS_BASE})
  get_filename_component(locale ${ts} NAME_WE)
  file(GLOB area_ts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/loc/*/${locale}.ts)
  list(SORT area_ts)
  set(qm ${CMAKE_BINARY_DIR}/loc/${locale}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/loc
    COMMAND Qt5::lrelease ${ts} ${area_ts} -qm ${qm}
    DEPENDS ${ts} ${area_ts} VERBATIM)
  list(APPEND OSTRANE_QM_FILES ${qm})
endforeach()
set(OSTRANE_LOC_QRC ${CMAKE_BINARY_DIR}/loc/translations.qrc)
set(qrc "<RCC>\n  <qresource prefix=\"/loc\">\n")
foreach(qm ${OSTRANE_QM_FILES})
  get_filename_component(qmname ${qm} NAME)
  string(APPEND qrc "    <file alias=\"${qmname}\">${qm}</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n</RCC>\n")
file(WRITE ${OSTRANE_LOC_QRC} "${qrc}")
qt5_add_resources(OSTRANE_LOC_RCC_SOURCES ${OSTRANE_LOC_QRC} OPTIONS -name ostrane_translations)
set_source_files_properties(${OSTRANE_LOC_QRC} PROPERTIES OBJECT_DEPENDS "${OSTRANE_QM_FILES}")
# Compiled-in resources register through static initialisers: an object
# library keeps them in every program that links the engine.
add_library(ostrane_translations OBJECT ${OSTRANE_LOC_RCC_SOURCES} ${OSTRANE_QM_FILES})
target_link_libraries(ostrane_translations PRIVATE Qt5::Core)
target_sources(ostrane_engine INTERFACE $<TARGET_OBJECTS:ostrane_translations>)
