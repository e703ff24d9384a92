# The command line's own code; its options and modes as a user runs them are
# app.command-line (packaging.cmake).
fee_add_qt_test(tst_utf8 SOURCES tst_utf8.cpp LIBS feecalc_cli)
# The command line against the window: the same figure texts, the same headings.
fee_add_qt_test(tst_cli_window SOURCES tst_cli_window.cpp form2fixture.h modalhelper.h programrun.h LIBS feecalc_window)
target_compile_definitions(tst_cli_window PRIVATE FEE_PROGRAM="$<TARGET_FILE:feecalc>")
add_dependencies(tst_cli_window feecalc)
# The batch run on the files spreadsheets write, and from a pipe held open.
fee_add_qt_test(tst_cli_batch SOURCES tst_cli_batch.cpp programrun.h)
target_compile_definitions(tst_cli_batch PRIVATE FEE_PROGRAM="$<TARGET_FILE:feecalc>")
add_dependencies(tst_cli_batch feecalc)
# The batch's CSV read back by LibreOffice Calc, headless, with a profile and
# HOME of its own in the build tree (scripts/install-deps.sh installs it).
# Not required here: make run configures before the test group is installed,
# and the test says so when it cannot start soffice.
find_program(FEE_SOFFICE soffice)
if(NOT FEE_SOFFICE)
  set(FEE_SOFFICE soffice)
endif()
set(fee_spreadsheet_scratch ${CMAKE_CURRENT_BINARY_DIR}/spreadsheet)
file(MAKE_DIRECTORY ${fee_spreadsheet_scratch})
fee_add_qt_test(tst_cli_spreadsheet SOURCES tst_cli_spreadsheet.cpp LABELS spreadsheet TIMEOUT 600)
target_compile_definitions(tst_cli_spreadsheet PRIVATE FEE_PROGRAM="$<TARGET_FILE:feecalc>"
                           FEE_SOFFICE="${FEE_SOFFICE}" FEE_SCRATCH_DIR="${fee_spreadsheet_scratch}")
add_dependencies(tst_cli_spreadsheet feecalc)
# The whole-yen figure writer against the general one.
# Millions of amounts a row: the rows side by side.
fee_add_qt_test(tst_cli_figures SOURCES tst_cli_figures.cpp LIBS feecalc_core
  ROWS "sameTexts:small" "sameTexts:small, tax" "sameTexts:bands' edges" "sameTexts:bands' edges, tax"
       "sameTexts:every magnitude" "sameTexts:every magnitude, tax")
