# Serial port, sign protocol and the sign emulator: the real port layer on pseudo-terminals with the
# emulator at the other end.
foreach(link_test tst_comport tst_portopen tst_signlink tst_signsim)
    borv_add_test(${link_test} ${link_test}.cpp)
    target_link_libraries(${link_test} PRIVATE signsim_lib)
    set_tests_properties(${link_test} PROPERTIES TIMEOUT 60)
endforeach()
add_dependencies(tst_signsim signsim)
target_compile_definitions(tst_signsim PRIVATE SIGNSIM_PROGRAM="$<TARGET_FILE:signsim>")
# The editor's view of the link's state: lost and found signs, ports held by others, what a read
# brings that the chosen type cannot hold.
borv_add_test(tst_linkstate tst_linkstate.cpp editortest.h scripteddialogs.h testsign.h)
target_link_libraries(tst_linkstate PRIVATE signsim_lib)
set_tests_properties(tst_linkstate PROPERTIES TIMEOUT 120)
