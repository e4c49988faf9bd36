#pragma once
// borvctl run as the user runs it: the built program in a QProcess, in a temporary working folder
// of the test's own, with its exit code and both outputs.

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

struct Run {
    int code = -1; // -1: crashed or did not end
    QString out, err;
};

class BorvctlFixture {
protected:
    QTemporaryDir workDir;
    QObject processes; // parent of the programs started

    QString path(const QString& name) const { return workDir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QByteArray readFile(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QProcess* start(const QStringList& args) {
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        p->start(QStringLiteral(BORVCTL_PROGRAM), args);
        return p;
    }
    static Run finish(QProcess* p, int timeoutMs = 60000) {
        Run r;
        if (p->waitForFinished(timeoutMs) && p->exitStatus() == QProcess::NormalExit) r.code = p->exitCode();
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        p->deleteLater();
        return r;
    }
    Run run(const QStringList& args) { return finish(start(args)); }
};
