fee_add_qt_test(tst_guidance_messages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_guidance_messages.cpp ${CMAKE_CURRENT_LIST_DIR}/guidancecatalog.h
  LIBS feecalc_guidance)
fee_add_qt_test(tst_guidance_boxes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_guidance_boxes.cpp ${CMAKE_CURRENT_LIST_DIR}/guidancecatalog.h ${CMAKE_CURRENT_LIST_DIR}/modalhelper.h
  LIBS feecalc_guidance)
