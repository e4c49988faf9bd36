borv_add_test(tst_signtext ${CMAKE_CURRENT_LIST_DIR}/tst_signtext.cpp)
borv_add_test(tst_arabicshaping ${CMAKE_CURRENT_LIST_DIR}/tst_arabicshaping.cpp)
borv_add_test(tst_eepromimage ${CMAKE_CURRENT_LIST_DIR}/tst_eepromimage.cpp)
