# Signs on the network: the network port against a server of the test's own, and the whole link
# through the real ser2net in front of the emulator's pseudo-terminal.
if(NOT WIN32)
    borv_add_test(tst_netport tst_netport.cpp)
    set_tests_properties(tst_netport PROPERTIES TIMEOUT 60)
endif()
