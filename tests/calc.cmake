# Tests of the fee core.
fee_add_qt_test(tst_fees SOURCES tst_fees.cpp exact.h LIBS feecalc_core)
fee_add_qt_test(tst_figuretext SOURCES tst_figuretext.cpp exact.h LIBS feecalc_core)
