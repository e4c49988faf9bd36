# The editor page and the main window, through their widgets.
borv_add_test(tst_editor tst_editor.cpp scripteddialogs.h)
borv_add_test(tst_mainwindow tst_mainwindow.cpp scripteddialogs.h)
borv_add_test(tst_imagefiles tst_imagefiles.cpp scripteddialogs.h)
borv_add_test(tst_preview tst_preview.cpp scripteddialogs.h)
borv_add_test(tst_themes tst_themes.cpp scripteddialogs.h)
