# cmake -DPROGRAM=TEST -DROWS="function:tag;..." -P rows.cmake
# Fails unless the rows registered as tests of their own are every row the
# test program has: a row added to its table is never left unrun.
execute_process(COMMAND ${PROGRAM} -datatags OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -datatags: status ${status}")
endif()
string(REGEX REPLACE "\n$" "" listed "${listed}")
string(REPLACE "\n" ";" listed "${listed}")
set(has)
foreach(line IN LISTS listed)
  # "TestClass function tag"
  string(REGEX REPLACE "^[^ ]+ ([^ ]+) (.*)$" "\\1:\\2" row "${line}")
  list(APPEND has "${row}")
endforeach()
if(NOT has STREQUAL ROWS)
  string(REPLACE ";" "\n  " has "${has}")
  string(REPLACE ";" "\n  " ROWS "${ROWS}")
  message(FATAL_ERROR "the program's rows\n  ${has}\nare not the rows registered as tests\n  ${ROWS}")
endif()
