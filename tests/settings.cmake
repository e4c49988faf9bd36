# The settings file through the editor's start-up and quit, with the emulated sign on COM1.
borv_add_test(tst_settingsfile tst_settingsfile.cpp)
target_link_libraries(tst_settingsfile PRIVATE signsim_lib)
# A start-up that waits on a FIFO fails here, not after the default time-out.
set_tests_properties(tst_settingsfile PROPERTIES TIMEOUT 60)
