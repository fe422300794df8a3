# The project's own tools (the stand-in agent, the stand-in game, the
# stand-in crash reporter): each folder under tools/ with a CMakeLists.txt.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools)
  tavrenik_add_subfolders(${CMAKE_SOURCE_DIR}/tools)
endif()
