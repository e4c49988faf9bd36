# The core transfer over the emulated sign, the editor's read-back check, and borvctl run as a
# program against the emulated sign.
foreach(ctl_test tst_signtransfer tst_verifyafterwrite tst_borvctl)
    borv_add_test(${ctl_test} ${ctl_test}.cpp)
    target_link_libraries(${ctl_test} PRIVATE signsim_lib)
    set_tests_properties(${ctl_test} PROPERTIES TIMEOUT 120)
endforeach()
target_sources(tst_verifyafterwrite PRIVATE scripteddialogs.h testsign.h signframes.h)
target_sources(tst_signtransfer PRIVATE signframes.h)
target_sources(tst_borvctl PRIVATE signframes.h borvctlfixture.h)
add_dependencies(tst_borvctl borvctl)
target_compile_definitions(tst_borvctl PRIVATE BORVCTL_PROGRAM="$<TARGET_FILE:borvctl>"
                                               BORV_VERSION="${PROJECT_VERSION}")
