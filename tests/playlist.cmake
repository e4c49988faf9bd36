# The playlist as JSON text: the core conversions, and import/export through the main window.
borv_add_test(tst_textplaylist ${CMAKE_CURRENT_LIST_DIR}/tst_textplaylist.cpp)
borv_add_test(tst_textfiles ${CMAKE_CURRENT_LIST_DIR}/tst_textfiles.cpp ${CMAKE_CURRENT_LIST_DIR}/scripteddialogs.h
              ${CMAKE_CURRENT_LIST_DIR}/testsign.h)
target_link_libraries(tst_textfiles PRIVATE signsim_lib)
