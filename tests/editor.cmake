# The editor page and the main window, through their widgets, with an emulated sign on COM1.
foreach(gui_test tst_editor tst_mainwindow tst_imagefiles tst_preview tst_themes tst_link)
    borv_add_test(${gui_test} ${gui_test}.cpp editortest.h scripteddialogs.h testsign.h)
    target_link_libraries(${gui_test} PRIVATE signsim_lib)
endforeach()
# The program's start-up: the built executable's command line, and the start-up path main() takes.
borv_add_test(tst_startup tst_startup.cpp otheruser.h scripteddialogs.h testsign.h)
target_link_libraries(tst_startup PRIVATE signsim_lib)
add_dependencies(tst_startup borvqt)
target_compile_definitions(tst_startup PRIVATE BORVQT_PROGRAM="$<TARGET_FILE:borvqt>"
                                               BORVQT_VERSION="${PROJECT_VERSION}")
# The window while a sign command holds it, and what the window shows.
foreach(window_test tst_busywindow tst_windowshows)
    borv_add_test(${window_test} ${window_test}.cpp scripteddialogs.h testsign.h)
    target_link_libraries(${window_test} PRIVATE signsim_lib)
endforeach()
