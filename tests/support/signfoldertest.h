#pragma once
// What the tests of the editor and the window set up alike: a temporary working folder made the
// current one, the emulated sign on COM1 in its settings file there, and scripted dialogs for each
// test function. A test class derives from it, calls startSign() from initTestCase and startTest()
// from init, and drops the dialogs in cleanup after its widgets.

#include "scripteddialogs.h"
#include "testsign.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

template <class TestDialogs = ScriptedDialogs> class SignFolderTest : public QObject {
protected:
    void startSign() {
        QVERIFY(workDir.isValid());
        QVERIFY(QDir::setCurrent(workDir.path()));
        testSign = std::make_unique<TestSign>();
    }

    // The settings file back to these lines, and new dialogs for the test function.
    void startTest(const QByteArray& settings = TestSign::defaults) {
        testSign->writeSettings(settings);
        dialogs = std::make_unique<TestDialogs>();
    }

    signsim::SignEmulator& sign() { return testSign->sign; }

    QTemporaryDir workDir;
    std::unique_ptr<TestSign> testSign;
    std::unique_ptr<TestDialogs> dialogs;
};
