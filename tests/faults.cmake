# The transfers under faults on the serial line: the editor's widgets, the real port on a
# pseudo-terminal and the emulated sign misbehaving on request.
borv_add_test(tst_faults tst_faults.cpp)
set_tests_properties(tst_faults PROPERTIES TIMEOUT 400)
