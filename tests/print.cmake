# The print test prints through a real queue: it runs under a private CUPS
# server whose default queue writes each job to a PDF file.
add_executable(tst_print ${CMAKE_CURRENT_LIST_DIR}/tst_print.cpp)
target_link_libraries(tst_print PRIVATE feecalc_window Qt6::Test Qt6::Widgets Qt6::PrintSupport)
add_test(NAME tst_print
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh $<TARGET_FILE:tst_print>)
set_tests_properties(tst_print PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${FEE_XDG_RUNTIME_DIR}"
  LABELS print
  TIMEOUT 300)

# Bold type and seams on the printed page, against the window on screen.
add_executable(tst_printed_page ${CMAKE_CURRENT_LIST_DIR}/tst_printed_page.cpp)
target_link_libraries(tst_printed_page PRIVATE feecalc_window Qt6::Test Qt6::Widgets)
add_test(NAME tst_printed_page
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh $<TARGET_FILE:tst_printed_page>)
set_tests_properties(tst_printed_page PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${FEE_XDG_RUNTIME_DIR}"
  LABELS print
  TIMEOUT 300)
