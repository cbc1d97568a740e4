# One setting scales every real-time limit of the tests: VANTOR_TEST_TIME_SCALE (a positive number, default 1),
# taken from the environment when configuring (or -D). The per-test time-outs below scale with it, and the tests
# are built with it as their default (tests/support/TestTime.h), so both agree; a value in a test's environment
# still wins at run time. On a slow machine: VANTOR_TEST_TIME_SCALE=3 scripts/test.
if(DEFINED ENV{VANTOR_TEST_TIME_SCALE} AND NOT "$ENV{VANTOR_TEST_TIME_SCALE}" STREQUAL "")
  set(VANTOR_TEST_TIME_SCALE "$ENV{VANTOR_TEST_TIME_SCALE}" CACHE STRING "Scales every real-time limit of the tests" FORCE)
endif()
set(VANTOR_TEST_TIME_SCALE 1 CACHE STRING "Scales every real-time limit of the tests")
if(NOT VANTOR_TEST_TIME_SCALE MATCHES "^[0-9]*\\.?[0-9]+$" OR VANTOR_TEST_TIME_SCALE MATCHES "^0*\\.?0*$")
  message(FATAL_ERROR "VANTOR_TEST_TIME_SCALE must be a positive number, not \"${VANTOR_TEST_TIME_SCALE}\"")
endif()

# out = base seconds times the scale, rounded up to a whole multiple (CMake counts in integers).
function(vantor_test_timeout base out)
  string(REGEX MATCH "^[0-9]*" whole "${VANTOR_TEST_TIME_SCALE}")
  if(whole STREQUAL "")
    set(whole 0)
  endif()
  if(NOT VANTOR_TEST_TIME_SCALE MATCHES "^[0-9]*\\.?0*$")
    math(EXPR whole "${whole} + 1")
  endif()
  math(EXPR seconds "${base} * ${whole}")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()
