// A test program that cannot run at all here, for a tool missing from the machine or a right the
// user lacks, says so and exits with a code of its own, which its registration gives ctest as
// SKIP_RETURN_CODE: ctest then shows it as skipped, not as passed in no time. QSKIP alone only
// skips the functions.
#pragma once

#include <QTest>

namespace borv::test {

inline constexpr int kSkippedExitCode = 77;

inline bool& wholeTestSkipped() {
    static bool skipped = false;
    return skipped;
}

// What main returns: the functions that failed, or the skip's code when none failed.
inline int exitCode(int failed) {
    return failed == 0 && wholeTestSkipped() ? kSkippedExitCode : failed;
}

} // namespace borv::test

// Where the skip leaves nothing of the program to run (initTestCase, or its only function): the
// program exits with the skip's code.
#define BORV_SKIP_WHOLE_TEST(reason)                                                                         \
    do {                                                                                                     \
        borv::test::wholeTestSkipped() = true;                                                               \
        QSKIP(reason);                                                                                       \
    } while (false)

// QTEST_MAIN, returning the skip's code after BORV_SKIP_WHOLE_TEST.
#define BORV_TEST_MAIN(TestObject)                                                                           \
    namespace borv_test_main {                                                                               \
    QTEST_MAIN(TestObject)                                                                                   \
    }                                                                                                        \
    int main(int argc, char* argv[]) {                                                                       \
        return borv::test::exitCode(borv_test_main::main(argc, argv));                                       \
    }
