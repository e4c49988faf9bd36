# The simulator: dot frame and fonts, animation engine and clock texts, the rendering widget.
borv_add_test(tst_ledframe tst_ledframe.cpp ledpicture.h)
borv_add_test(tst_animation tst_animation.cpp ledpicture.h)
borv_add_test(tst_simuborvane tst_simuborvane.cpp)
borv_add_test(tst_playlistpreview tst_playlistpreview.cpp ledpicture.h)
borv_add_test(tst_scriptpreview tst_scriptpreview.cpp editortest.h scripteddialogs.h testsign.h)
target_link_libraries(tst_scriptpreview PRIVATE signsim_lib)
