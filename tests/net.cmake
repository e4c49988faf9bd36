# Signs on the network: the network port against a server of the test's own, and the whole link
# through the real ser2net in front of the emulator's pseudo-terminal.
if(NOT WIN32)
    borv_add_test(tst_netport tst_netport.cpp)
    set_tests_properties(tst_netport PROPERTIES TIMEOUT 60)
endif()

# borvctl on several signs at once, each on its own emulated line.
borv_add_test(tst_borvctlmulti tst_borvctlmulti.cpp signframes.h borvctlfixture.h)
target_link_libraries(tst_borvctlmulti PRIVATE signsim_lib)
set_tests_properties(tst_borvctlmulti PROPERTIES TIMEOUT 120)
add_dependencies(tst_borvctlmulti borvctl)
target_compile_definitions(tst_borvctlmulti PRIVATE BORVCTL_PROGRAM="$<TARGET_FILE:borvctl>")

# The link through the real ser2net (skipped when it is not installed).
if(NOT WIN32)
    borv_add_test(tst_ser2net tst_ser2net.cpp ser2net.h editortest.h scripteddialogs.h signframes.h
                  borvctlfixture.h)
    target_link_libraries(tst_ser2net PRIVATE signsim_lib)
    add_dependencies(tst_ser2net borvctl)
    target_compile_definitions(tst_ser2net PRIVATE BORVCTL_PROGRAM="$<TARGET_FILE:borvctl>")
    set_tests_properties(tst_ser2net PROPERTIES TIMEOUT 120)
endif()
