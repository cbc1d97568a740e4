# Every folder tools/<name>/ with .cpp files becomes the executable <name>.
# Code shared by the tools and the tests lives in tools/common/ (a library, not a tool).
file(GLOB TOOL_COMMON_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/common/*.cpp")
if(TOOL_COMMON_SOURCES)
  add_library(toolcommon STATIC ${TOOL_COMMON_SOURCES})
  target_include_directories(toolcommon PUBLIC "${CMAKE_SOURCE_DIR}" "${STB_INCLUDE_DIR}")
  target_link_libraries(toolcommon PUBLIC ZLIB::ZLIB Freetype::Freetype)
endif()

file(GLOB TOOL_DIRS LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tools/*")
foreach(dir ${TOOL_DIRS})
  get_filename_component(name "${dir}" NAME)
  if(NOT IS_DIRECTORY "${dir}" OR name STREQUAL "common")
    continue()
  endif()
  file(GLOB tool_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT tool_sources)
    continue()
  endif()
  add_executable(${name} ${tool_sources})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${STB_INCLUDE_DIR}")
  target_link_libraries(${name} PRIVATE ZLIB::ZLIB Freetype::Freetype)
  if(TARGET toolcommon)
    target_link_libraries(${name} PRIVATE toolcommon)
  endif()
endforeach()

# The local game server runs next to the game in bin/.
if(TARGET localserver AND TARGET testserver)
  target_link_libraries(localserver PRIVATE testserver)
  set_target_properties(localserver PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VANTOR_BIN_DIR}")
endif()

# Generated game data in the program directory.
if(EXISTS "${CMAKE_SOURCE_DIR}/assets/Assets.cmake")
  include("${CMAKE_SOURCE_DIR}/assets/Assets.cmake")
endif()
