borv_add_test(tst_helplcd tst_helplcd.cpp)
