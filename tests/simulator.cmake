# The simulator: dot frame and fonts, animation engine and clock texts, the rendering widget.
borv_add_test(tst_ledframe tst_ledframe.cpp)
borv_add_test(tst_animation tst_animation.cpp)
borv_add_test(tst_simuborvane tst_simuborvane.cpp)
borv_add_test(tst_playlistpreview tst_playlistpreview.cpp)
borv_add_test(tst_scriptpreview tst_scriptpreview.cpp)
