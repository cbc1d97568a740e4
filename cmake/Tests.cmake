include(GoogleTest)
# Every folder tests/<name>/ becomes one test executable test_<name>.
# tests/support/*.cpp is shared test code linked into every test executable.
# Tests in folders named game* link the game library, whose App module defines the program-wide objects and
# service accessors; the other tests link tests/support/services/*.cpp, which defines them for the framework.
file(GLOB TEST_DIRS LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tests/*")
foreach(dir ${TEST_DIRS})
  get_filename_component(name "${dir}" NAME)
  if(NOT IS_DIRECTORY "${dir}" OR name STREQUAL "support")
    continue()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT test_sources)
    continue()
  endif()
  file(GLOB support_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  if(NOT name MATCHES "^game")
    file(GLOB service_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/services/*.cpp")
    list(APPEND support_sources ${service_sources})
  endif()
  add_executable(test_${name} ${test_sources} ${support_sources})
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${STB_INCLUDE_DIR}")
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main vantor)
  if(TARGET game AND name MATCHES "^game")
    target_link_libraries(test_${name} PRIVATE game)
    if(TARGET cobbin)
      # Some game tests run the program itself.
      add_dependencies(test_${name} cobbin)
      target_compile_definitions(test_${name} PRIVATE VANTOR_PROGRAM="$<TARGET_FILE:cobbin>")
    endif()
  endif()
  if(TARGET toolcommon)
    target_link_libraries(test_${name} PRIVATE toolcommon)
  endif()
  if(TARGET assets)
    add_dependencies(test_${name} assets)
  endif()
  # Tests find generated data and tools through these.
  target_compile_definitions(test_${name} PRIVATE
    VANTOR_BIN_DIR="${VANTOR_BIN_DIR}"
    VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANTOR_TOOLS_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    TIMEOUT 120)
endforeach()
