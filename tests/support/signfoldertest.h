#pragma once
// What the tests of the editor and the window set up alike: a temporary working folder made the
// current one, the emulated sign on COM1 in its settings file there, and scripted dialogs for each
// test function. startSign() goes in initTestCase, startTest() in init; cleanup drops the dialogs
// after its widgets. A test class derives from SignFolderTest, a helper of its own from SignFolder.

#include "scripteddialogs.h"
#include "signwait.h"
#include "testsign.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

template <class TestDialogs = ScriptedDialogs> struct SignFolder {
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

template <class TestDialogs = ScriptedDialogs>
class SignFolderTest : public QObject, protected SignFolder<TestDialogs> {};
