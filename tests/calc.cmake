# Tests of the fee core.
fee_add_qt_test(tst_fees SOURCES tst_fees.cpp exact.h LIBS feecalc_core)
# The amount as written: read whole, or refused with the words that say why.
fee_add_qt_test(tst_amountreading SOURCES tst_amountreading.cpp exact.h LIBS feecalc_core feecalc_words)
fee_add_qt_test(tst_figuretext SOURCES tst_figuretext.cpp exact.h LIBS feecalc_core)
# The breakdown and the copied result; a QTextDocument reads the HTML as a word processor would.
fee_add_qt_test(tst_breakdown SOURCES tst_breakdown.cpp LIBS feecalc_words Qt6::Gui)
# The texts words/ makes rather than holds.
fee_add_qt_test(tst_words SOURCES tst_words.cpp LIBS feecalc_words)
# Fees in yen for every kind of matter; the examples of docs/FEES.md too.
fee_add_qt_test(tst_yenfees SOURCES tst_yenfees.cpp LIBS feecalc_words)
target_compile_definitions(tst_yenfees PRIVATE FEE_FEES_PAGE="${PROJECT_SOURCE_DIR}/docs/FEES.md")
# Each fee's steps in yen and the kinds' notes, as the command line prints them.
fee_add_qt_test(tst_kindwords SOURCES tst_kindwords.cpp LIBS feecalc_words)
