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

# The skin, compiled in: the forms, images, faces and pages of the first
# product under "/z4" (found as ":name" through the product's resource search
# path), the program icons under "/icons" and Qt's own ":/qt/etc/qt.conf".
# Sources and the scripts that make them are under resources/skin.
set(OSTRANE_SKIN_DIR ${CMAKE_SOURCE_DIR}/resources/skin)
file(GLOB OSTRANE_SKIN_FORMS CONFIGURE_DEPENDS ${OSTRANE_SKIN_DIR}/forms/*.ui)
file(GLOB OSTRANE_SKIN_IMAGES CONFIGURE_DEPENDS ${OSTRANE_SKIN_DIR}/images/*.png)
file(GLOB OSTRANE_SKIN_PAGES CONFIGURE_DEPENDS ${OSTRANE_SKIN_DIR}/pages/*.html)
set(qrc "<RCC>\n  <qresource prefix=\"/z4\">\n")
# A form is found by its class name, whatever its file is called.
foreach(f ${OSTRANE_SKIN_FORMS})
  file(STRINGS ${f} form_class REGEX "<class>[^<]+</class>" LIMIT_COUNT 1)
  string(REGEX REPLACE ".*<class>([^<]+)</class>.*" "\\1.ui" name "${form_class}")
  string(APPEND qrc "    <file alias=\"${name}\">${f}</file>\n")
endforeach()
foreach(f ${OSTRANE_SKIN_PAGES})
  get_filename_component(name ${f} NAME)
  string(APPEND qrc "    <file alias=\"${name}\">${f}</file>\n")
endforeach()
foreach(f ${OSTRANE_SKIN_IMAGES})
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "splash.png")
    string(APPEND qrc "    <file alias=\"splash.png\">${f}</file>\n")
  elseif(NOT name MATCHES "^icon_")
    string(APPEND qrc "    <file alias=\"images/${name}\">${f}</file>\n")
  endif()
endforeach()
foreach(face ExocetTavrenikOT-Medium Sylfaen)
  string(APPEND qrc "    <file alias=\"${face}\">${OSTRANE_SKIN_DIR}/fonts/${face}</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n  <qresource prefix=\"/icons\">\n")
foreach(id 500 501 502 503)
  string(APPEND qrc "    <file alias=\"${id}.png\">${OSTRANE_SKIN_DIR}/images/icon_${id}.png</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n  <qresource prefix=\"/qt/etc\">\n")
string(APPEND qrc "    <file alias=\"qt.conf\">${OSTRANE_SKIN_DIR}/pages/qt.conf</file>\n  </qresource>\n</RCC>\n")
set(OSTRANE_SKIN_QRC ${CMAKE_BINARY_DIR}/skin/skin.qrc)
file(WRITE ${OSTRANE_SKIN_QRC} "${qrc}")
qt5_add_resources(OSTRANE_SKIN_RCC_SOURCES ${OSTRANE_SKIN_QRC} OPTIONS -name ostrane_skin)
add_library(ostrane_skin OBJECT ${OSTRANE_SKIN_RCC_SOURCES})
target_link_libraries(ostrane_skin PRIVATE Qt5::Core)
if(TARGET ostrane_ui)
  target_sources(ostrane_ui INTERFACE $<TARGET_OBJECTS:ostrane_skin>)
endif()

# The optional external resources, "external_resources.rcc" (rcc --binary),
# written to the top of the build folder: interface sounds, the install
# music, the slideshow pictures with their caption translations
# (resources/external/loc/slideshow_<locale>.ts) and the language dialog's form.
set(OSTRANE_EXTERNAL_DIR ${CMAKE_SOURCE_DIR}/resources/external)
set(OSTRANE_EXTERNAL_RCC ${CMAKE_BINARY_DIR}/external_resources.rcc)
file(GLOB OSTRANE_EXTERNAL_SOUNDS CONFIGURE_DEPENDS ${OSTRANE_EXTERNAL_DIR}/sounds/*.wav ${OSTRANE_EXTERNAL_DIR}/sounds/*.ogg)
file(GLOB OSTRANE_EXTERNAL_SLIDES CONFIGURE_DEPENDS ${OSTRANE_EXTERNAL_DIR}/slideshow/*)
file(GLOB OSTRANE_SLIDESHOW_TS CONFIGURE_DEPENDS ${OSTRANE_EXTERNAL_DIR}/loc/slideshow_*.ts)
set(OSTRANE_SLIDESHOW_QM)
foreach(ts ${OSTRANE_SLIDESHOW_TS})
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${CMAKE_BINARY_DIR}/external/${name}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/external
    COMMAND Qt5::lrelease -silent ${ts} -qm ${qm}
    DEPENDS ${ts} VERBATIM)
  list(APPEND OSTRANE_SLIDESHOW_QM ${qm})
endforeach()
set(qrc "<RCC>\n  <qresource prefix=\"/\">\n")
foreach(f ${OSTRANE_EXTERNAL_SOUNDS})
  get_filename_component(name ${f} NAME)
  string(APPEND qrc "    <file alias=\"${name}\">${f}</file>\n")
endforeach()
foreach(f ${OSTRANE_EXTERNAL_SLIDES} ${OSTRANE_SLIDESHOW_QM})
  get_filename_component(name ${f} NAME)
  string(APPEND qrc "    <file alias=\"slideshow/${name}\">${f}</file>\n")
endforeach()
string(APPEND qrc "    <file alias=\"LanguageSelectionDialog.ui\">${OSTRANE_EXTERNAL_DIR}/LanguageSelectionDialog.ui</file>\n")
string(APPEND qrc "  </qresource>\n</RCC>\n")
set(OSTRANE_EXTERNAL_QRC ${CMAKE_BINARY_DIR}/external/external_resources.qrc)
file(WRITE ${OSTRANE_EXTERNAL_QRC} "${qrc}")
add_custom_command(OUTPUT ${OSTRANE_EXTERNAL_RCC}
  COMMAND Qt5::rcc --binary ${OSTRANE_EXTERNAL_QRC} -o ${OSTRANE_EXTERNAL_RCC}
  DEPENDS ${OSTRANE_EXTERNAL_QRC} ${OSTRANE_EXTERNAL_SOUNDS} ${OSTRANE_EXTERNAL_SLIDES} ${OSTRANE_SLIDESHOW_QM}
    ${OSTRANE_EXTERNAL_DIR}/LanguageSelectionDialog.ui
  VERBATIM)
add_custom_target(ostrane_external_resources ALL DEPENDS ${OSTRANE_EXTERNAL_RCC})

# The launcher program, "Tavrenik Launcher.exe", at the top of the build folder
# beside external_resources.rcc (found beside the installer data, which is
# looked for in the program's folder).
if(TARGET ostrane_ui)
  set(launcher_sources ${CMAKE_SOURCE_DIR}/Source/main.cpp)
  if(TAVRENIK_SANITIZE STREQUAL "address")
    list(APPEND launcher_sources ${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  endif()
  add_executable(ostrane_launcher ${launcher_sources})
  set_target_properties(ostrane_launcher PROPERTIES OUTPUT_NAME "Tavrenik Launcher.exe"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_compile_options(ostrane_launcher PRIVATE ${TAVRENIK_WARNINGS})
  target_link_libraries(ostrane_launcher PRIVATE ostrane_ui)
  add_dependencies(ostrane_launcher ostrane_external_resources)
endif()
