# The fee estimate: its PDF read back with the poppler tools, its page
# against a reference, its file, and its dialog through the keyboard.
fee_add_qt_test(tst_estimate_pdf SOURCES tst_estimate_pdf.cpp LIBS feecalc_estimate)
target_compile_definitions(tst_estimate_pdf PRIVATE
  FEE_PROGRAM="$<TARGET_FILE:feecalc>" FEE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_estimate_pdf feecalc)
fee_add_qt_test(tst_estimate_dialog SOURCES tst_estimate_dialog.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
target_compile_definitions(tst_estimate_dialog PRIVATE FEE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
fee_add_qt_test(tst_estimate_page SOURCES tst_estimate_page.cpp LIBS feecalc_estimate)
target_compile_definitions(tst_estimate_page PRIVATE FEE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# What Orca speaks of the dialog, driven by keys on a private desktop.
add_test(NAME accessibility.orca-estimate
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-screen-reader.sh
                 /usr/bin/python3 -B ${CMAKE_CURRENT_SOURCE_DIR}/orca_estimate.py $<TARGET_FILE:feecalc>)
set_tests_properties(accessibility.orca-estimate PROPERTIES
  TIMEOUT 600
  LABELS "nosanitize;accessibility")
# Printed through the program's print path to a private print server's queue.
fee_add_qt_test(tst_estimate_print SOURCES tst_estimate_print.cpp modalhelper.h printedpage.h
  LIBS feecalc_window
  RUN_UNDER bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh
  LABELS print
  TIMEOUT 300)
target_compile_definitions(tst_estimate_print PRIVATE FEE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
