# The port choice: the COM entries, the machine's devices, a typed device on the emulated sign and
# the Port= line across a restart.
borv_add_test(tst_portchoice tst_portchoice.cpp socketpeer.h)
