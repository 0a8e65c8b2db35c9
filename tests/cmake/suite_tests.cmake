# Writes a CTest file with one test per GoogleTest suite of a test binary
# (run with --gtest_filter=<suite>.*), so a suite's cases share one process:
# each case resets the shared world in its fixture, and the start of a
# process with a display, a devserver and a QML engine is paid once a suite.
#
# Called after the binary is built: cmake -D EXE=... -D OUT=... -D LABEL=...
#   [-D LOCK=...] [-D ENVIRONMENT=...] [-D CASE_TIMEOUT=120] -P suite_tests.cmake
if(NOT CASE_TIMEOUT)
  set(CASE_TIMEOUT 120)
endif()
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(content "# Generated from ${EXE} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
  # A hung case still ends its suite within about one case's limit of the
  # others' time: the limit grows with the number of cases.
  math(EXPR timeout "${CASE_TIMEOUT} + 60 * ${count_${suite}}")
  # ctest starts the costliest tests first (until it has timed them once).
  # Suites that hold a lock run one after another, so they start at once and
  # the tests without one fill the other processors beside them; left to the
  # end, as their numbers would place them, they ran alone in a long tail.
  set(cost ${count_${suite}})
  if(LOCK)
    math(EXPR cost "1000 + ${cost}")
  endif()
  string(APPEND content
    "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${LABEL}]==] TIMEOUT ${timeout}"
    " COST ${cost}")
  if(LOCK)
    string(APPEND content " RESOURCE_LOCK [==[${LOCK}]==]")
  endif()
  if(ENVIRONMENT)
    string(APPEND content " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND content ")\n")
endforeach()
file(WRITE "${OUT}" "${content}")
