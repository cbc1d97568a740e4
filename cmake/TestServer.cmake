# The test server library (tests/support/server/): the game server, the address service and the content host
# that network and game tests run against, and that the local server program (tools/localserver/) is built on.
# Built with or without the tests, since the local server is part of playing.
file(GLOB TEST_SERVER_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/server/*.cpp")
if(TEST_SERVER_SOURCES)
  add_library(testserver STATIC ${TEST_SERVER_SOURCES})
  target_include_directories(testserver PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(testserver PUBLIC vantor PkgConfig::ENET)
endif()
