# Editing comfort: undo and redo of the list, rows dragged, the recovery copy and keyboard access,
# through the main window's widgets with an emulated sign on COM1, and the built program for a crash.
foreach(comfort_test tst_undo tst_keyboard)
    borv_add_test(${comfort_test} ${comfort_test}.cpp windowtest.h scripteddialogs.h testsign.h testfiles.h)
    target_link_libraries(${comfort_test} PRIVATE signsim_lib)
endforeach()
borv_add_test(tst_recovery tst_recovery.cpp scripteddialogs.h testsign.h testfiles.h)
target_link_libraries(tst_recovery PRIVATE signsim_lib)
add_dependencies(tst_recovery borvqt)
target_compile_definitions(tst_recovery PRIVATE BORVQT_PROGRAM="$<TARGET_FILE:borvqt>")
