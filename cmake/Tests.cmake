include(GoogleTest)
include(cmake/TestTime.cmake)
# The tests' time scale is the configured one unless a test's environment says otherwise.
set_source_files_properties("${CMAKE_SOURCE_DIR}/tests/support/TestTime.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VANTOR_TEST_TIME_SCALE_DEFAULT=\"${VANTOR_TEST_TIME_SCALE}\"")
# Every folder under tests/ that holds .cpp files becomes one test executable: tests/core/ is test_core,
# tests/game/net/ is test_game_net. tests/support/ and tests/fuzz/ are not test programs.
# tests/support/*.cpp is shared test code linked into every test executable.
# The test programs in GAME_TEST_DIRS link the game library, whose App module defines the program-wide objects and
# service accessors; the other tests link tests/support/services/*.cpp, which defines them for the framework.
set(GAME_TEST_DIRS game game/Avatar game/Server game/net game/render game/gui game/gui/dialogs game/Component game/endtoend game/hud)
file(GLOB_RECURSE ALL_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
set(TEST_DIRS "")
foreach(source ${ALL_TEST_SOURCES})
  get_filename_component(dir "${source}" DIRECTORY)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${dir}")
  if(NOT rel MATCHES "^(support|fuzz)(/|$)")
    list(APPEND TEST_DIRS "${rel}")
  endif()
endforeach()
list(REMOVE_DUPLICATES TEST_DIRS)
foreach(rel ${TEST_DIRS})
  set(dir "${CMAKE_SOURCE_DIR}/tests/${rel}")
  string(REPLACE "/" "_" name "${rel}")
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB support_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  list(FIND GAME_TEST_DIRS "${rel}" game_index)
  if(game_index EQUAL -1)
    file(GLOB service_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/services/*.cpp")
    list(APPEND support_sources ${service_sources})
  endif()
  add_executable(test_${name} ${test_sources} ${support_sources})
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${STB_INCLUDE_DIR}")
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main vantor)
  if(TARGET testserver)
    target_link_libraries(test_${name} PRIVATE testserver)
  endif()
  if(TARGET game AND NOT game_index EQUAL -1)
    target_link_libraries(test_${name} PRIVATE game)
    if(TARGET localserver)
      add_dependencies(test_${name} localserver)
    endif()
    if(TARGET cobbin)
      # Some game tests run the program itself.
      add_dependencies(test_${name} cobbin)
      target_compile_definitions(test_${name} PRIVATE VANTOR_PROGRAM="$<TARGET_FILE:cobbin>")
    endif()
  endif()
  if(rel STREQUAL "game/endtoend")
    # The tests' own X displays are asked for their GL visuals.
    target_link_libraries(test_${name} PRIVATE X11::X11 OpenGL::GLX)
  endif()
  if(TARGET toolcommon)
    target_link_libraries(test_${name} PRIVATE toolcommon)
  endif()
  # The local server's session, which tests may drive without its program.
  if(TARGET localsession)
    target_link_libraries(test_${name} PRIVATE localsession)
  endif()
  if(TARGET assets)
    add_dependencies(test_${name} assets)
  endif()
  # Tests find generated data and tools through these.
  target_compile_definitions(test_${name} PRIVATE
    VANTOR_BIN_DIR="${VANTOR_BIN_DIR}"
    VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANTOR_TOOLS_DIR="${CMAKE_BINARY_DIR}")
  # A hung test is stopped after its time-out; the waits inside a test end well before it (tests/support/TestTime.h).
  # The tests that run the real game (in-process or as a program), Xvfb and servers in real time wait longest.
  set(test_timeout_base 600)
  if(rel MATCHES "^game(/endtoend|/render)?$")
    set(test_timeout_base 900)
  endif()
  vantor_test_timeout(${test_timeout_base} test_timeout)
  vantor_test_timeout(120 discovery_timeout)
  # Parameterised tests are named by their name generators, never by a print of the parameter.
  gtest_discover_tests(test_${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    TIMEOUT ${test_timeout})
endforeach()
