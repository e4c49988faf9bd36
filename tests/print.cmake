# The printed playlist: the page layout, and real PDF files printed through the editor.
borv_add_test(tst_print tst_print.cpp)
