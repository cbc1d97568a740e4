# libFuzzer targets. Every tests/fuzz/<Name>Fuzz.cpp (defining LLVMFuzzerTestOneInput) becomes the program
# fuzz_<Name>, linked with -fsanitize=fuzzer against the same sanitized libraries as the tests, and its seeds live
# in tests/fuzz/corpus/<Name>/. The ctest fuzz_<Name> replays every seed once; scripts/fuzz <seconds> runs each
# target for that long. To add a parser's target, add tests/fuzz/<Name>Fuzz.cpp and at least one seed file in
# tests/fuzz/corpus/<Name>/; nothing here changes. Targets link the game library (which also defines the service
# accessors the framework calls).
# Test support that harnesses may use: the fake platform backend, the test server library (the loopback HTTP
# server among it) and the local server's session.
set(FUZZ_SUPPORT_SOURCES
  "${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp"
  "${CMAKE_SOURCE_DIR}/tests/support/FakeBackend.cpp")
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp")
foreach(source ${FUZZ_SOURCES})
  get_filename_component(file_name "${source}" NAME_WE)
  string(REGEX REPLACE "Fuzz$" "" name "${file_name}")
  set(corpus "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}")
  if(NOT IS_DIRECTORY "${corpus}")
    message(FATAL_ERROR "Fuzz target ${name} has no seeds in ${corpus}")
  endif()
  add_executable(fuzz_${name} "${source}" ${FUZZ_SUPPORT_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>")
  if(TARGET testserver)
    target_link_libraries(fuzz_${name} PRIVATE testserver)
  endif()
  # Targets that build their fixtures with the asset tools' writers.
  if(TARGET toolcommon)
    target_link_libraries(fuzz_${name} PRIVATE toolcommon)
  endif()
  # The local server's session, for the target that plays a client to it.
  if(TARGET localsession)
    target_link_libraries(fuzz_${name} PRIVATE localsession)
  endif()
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  # -runs=0 runs each seed of the corpus once and stops.
  add_test(NAME fuzz_${name} COMMAND fuzz_${name} -runs=0 "${corpus}")
  vantor_test_timeout(300 fuzz_timeout)
  set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT ${fuzz_timeout})
endforeach()

# The session target's item-data seeds take the item data they hand in and go on to check and fetch the item files
# it names: asked for by the session's logon acceptance, and by the input's own.
foreach(seed item_data_asked_by_the_logon item_data_asked_by_the_input)
  add_test(NAME fuzz_GameSession_${seed}
    COMMAND fuzz_GameSession "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/GameSession/${seed}")
  vantor_test_timeout(300 fuzz_timeout)
  set_tests_properties(fuzz_GameSession_${seed} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;VANTOR_FUZZ_LOG=1"
    TIMEOUT ${fuzz_timeout} PASS_REGULAR_EXPRESSION "We'll need to update 7 files\\."
    FAIL_REGULAR_EXPRESSION "ERROR: AddressSanitizer|runtime error|ERROR: libFuzzer")
endforeach()
