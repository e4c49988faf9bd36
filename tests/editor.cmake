# The editor page and the main window, through their widgets, with an emulated sign on COM1.
foreach(gui_test tst_editor tst_mainwindow tst_imagefiles tst_preview tst_themes tst_link)
    borv_add_test(${gui_test} ${gui_test}.cpp)
endforeach()
# The program's start-up: the built executable's command line, and the start-up path main() takes.
borv_add_test(tst_startup tst_startup.cpp)
add_dependencies(tst_startup borvqt)
target_compile_definitions(tst_startup PRIVATE BORVQT_PROGRAM="$<TARGET_FILE:borvqt>")
# The window while a sign command holds it, and what the window shows.
foreach(window_test tst_busywindow tst_windowshows)
    borv_add_test(${window_test} ${window_test}.cpp)
endforeach()
