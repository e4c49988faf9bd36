// Built into every program of a ThreadSanitizer build, so that the tools run during the build and
// the programs the tests start know the same suppressions as the tests (tests/tsan.supp): races
// seen inside the Qt libraries (the test library's too), which are not built with the sanitizer
// and whose locks it cannot see.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "race:libQt6Core.so.6\n"
           "race:libQt6Gui.so.6\n"
           "race:libQt6Widgets.so.6\n"
           // GLib, under Qt's event loop.
           "called_from_lib:libglib-2.0.so.0\n"
           "race:libglib-2.0.so.0\n"
           // The test library's watchdog thread.
           "called_from_lib:libQt6Test.so.6\n"
           "race:libQt6Test.so.6\n";
}
