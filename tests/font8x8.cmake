borv_add_test(tst_font8x8 tst_font8x8.cpp)
