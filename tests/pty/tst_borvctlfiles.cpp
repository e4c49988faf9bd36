// borvctl's files as a careful user and an attacker would give them: names that are no regular
// file, links into someone else's file, a full disk and a file-size limit. Each refusal names the
// file and the reason, and leaves what was at the name as it was, with no temporary behind.
#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "otheruser.h"
#include "testrows.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray imageFile(int messages) {
    borv::MessageRows rows;
    for (int i = 0; i < messages; ++i) {
        borv::MessageRow r;
        r.item = borv::itemNumberText(i);
        r.text = QStringLiteral("Message %1").arg(i);
        r.mode = QStringLiteral("D");
        r.speed = QStringLiteral("3");
        r.passes = QStringLiteral("1");
        r.duration = QStringLiteral("15");
        r.font = QStringLiteral("0");
        rows << r;
    }
    return imageFileOf(rows);
}

// What a name is, to see that a refusal left it as it was.
QString describe(const QString& name) {
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0) return QStringLiteral("nothing");
    return QStringLiteral("mode %1 inode %2 uid %3 size %4")
        .arg(st.st_mode, 0, 8)
        .arg(st.st_ino)
        .arg(st.st_uid)
        .arg(st.st_size);
}

constexpr uid_t kOtherUser = 65534; // nobody

} // namespace

class BorvctlFilesTest : public QObject, public BorvctlFixture {
    Q_OBJECT

    QStringList entries() const {
        return QDir(workDir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    Run runLimited(const QStringList& args, rlim_t fileSize) {
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        p->setChildProcessModifier([fileSize] {
            rlimit limit{fileSize, fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        p->start(QStringLiteral(BORVCTL_PROGRAM), args);
        return finish(p);
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        writeFile("in.bin", imageFile(3));
    }

    // An output that is no regular file, or a link to one of another user's, is refused and left.
    void refusedOutputs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A pipe is written as a stream; one that nobody reads is refused at once, not waited on.
        QTest::newRow("FIFO") << "fifo"
                              << "personne ne lit ce tube";
        QTest::newRow("link to a FIFO") << "link to fifo"
                                        << "personne ne lit ce tube";
        QTest::newRow("device node") << "device"
                                     << "ce n'est pas un fichier ordinaire";
        QTest::newRow("link to a device") << "link to device"
                                          << "ce n'est pas un fichier ordinaire";
        QTest::newRow("folder") << "folder"
                                << "ce n'est pas un fichier ordinaire";
        QTest::newRow("link to a folder") << "link to folder"
                                          << "ce n'est pas un fichier ordinaire";
        QTest::newRow("link to another user's file")
            << "link to other"
            << "c'est un lien vers un fichier d'un autre utilisateur";
    }
    void refusedOutputs() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir own(workDir.filePath("case-XXXXXX"));
        const QString nodeName = own.filePath("node.bin");
        const QByteArray node = QFile::encodeName(nodeName);
        if (kind.contains("fifo")) QCOMPARE(::mkfifo(node.constData(), 0600), 0);
        if (kind.contains("device") && ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        if (kind.contains("folder")) QVERIFY(QDir().mkdir(nodeName));
        if (kind == "link to other") {
            if (::geteuid() != 0) QSKIP("a file of another user needs root to make");
            ::writeFile(nodeName, "someone else's\n");
            QCOMPARE(::chown(node.constData(), kOtherUser, kOtherUser), 0);
            QCOMPARE(::chmod(node.constData(), 0666), 0);
        }
        for (const QString out : {"out.bin", "out.json"}) {
            const QString name = kind.startsWith("link") ? own.filePath(out) : nodeName;
            if (kind.startsWith("link")) QVERIFY(QFile::link(nodeName, name));
            const QString before = describe(nodeName);
            const QStringList folder =
                QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

            const Run r = run({"convert", "in.bin", name});
            QCOMPARE(r.code, 6);
            QCOMPARE(r.err, QString("borvctl : « %1 » : %2\n").arg(name, reason));
            QCOMPARE(describe(nodeName), before);
            QCOMPARE(QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), folder);
            if (kind == "link to other") QCOMPARE(readAll(nodeName), QByteArray("someone else's\n"));
            if (!kind.startsWith("link")) break;
            QFile::remove(name);
        }
    }

    // An input that is no regular file is refused: a FIFO without a writer holds it only for the
    // wait it is given for one.
    void refusedInputs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("reason");
        const QStringList write{"--port", "/nonexistent/port", "write"};
        // A pipe is read as a stream; one that nobody writes to is refused after the wait.
        const QString noWriter = "personne n'a écrit dans ce tube en 10 s";
        QTest::newRow("write: FIFO") << "fifo" << write << noWriter;
        QTest::newRow("convert: FIFO") << "fifo" << QStringList{"convert"} << noWriter;
        QTest::newRow("write: folder") << "folder" << write << "c'est un dossier";
        QTest::newRow("convert: device")
            << "device" << QStringList{"convert"} << "ce n'est pas un fichier ordinaire";
    }
    void refusedInputs() {
        QFETCH(QString, kind);
        QFETCH(QStringList, command);
        QFETCH(QString, reason);
        QTemporaryDir own(workDir.filePath("case-XXXXXX"));
        for (const QString in : {"in.bin", "in.json"}) {
            const QString name = own.filePath(in);
            const QByteArray encoded = QFile::encodeName(name);
            if (kind == "fifo") QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
            if (kind == "folder") QVERIFY(QDir().mkdir(name));
            if (kind == "device" && ::mknod(encoded.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("making a device node needs root");
            QStringList args = command;
            args << name;
            if (command.first() == "convert") args << own.filePath("out.bin");
            const Run r = run(args);
            QVERIFY2(r.code == 6, qPrintable(r.err));
            if (reason.isEmpty())
                QVERIFY2(r.err.startsWith("borvctl : ") && r.err.contains(name), qPrintable(r.err));
            else
                QCOMPARE(r.err, QString("borvctl : « %1 » : %2\n").arg(name, reason));
            QVERIFY(!QFile::exists(own.filePath("out.bin")));
        }
    }

    // A refused input is the one named, not the output.
    void emptyInputNamed() {
        writeFile("empty.bin", "");
        const Run r = run({"convert", "empty.bin", "out.json"});
        QCOMPARE(r.code, 6);
        QCOMPARE(r.err, QString("borvctl : empty.bin est vide : rien n'a été écrit\n"));
        QVERIFY(!QFile::exists(path("out.json")));
    }

    // Over the file-size limit the old file stays whole, no temporary stays, and the reason is said.
    void fileSizeLimit() {
        const QByteArray old = "old playlist";
        writeFile("many.bin", imageFile(60)); // its text form too is over the limit
        for (const QString out : {"limited.bin", "limited.json"}) {
            writeFile(out, old);
            const QStringList before = entries();
            const Run r = runLimited({"convert", "many.bin", out}, 4096);
            QCOMPARE(r.code, 6);
            QCOMPARE(r.err,
                     QString("borvctl : « %1 » : écriture impossible (fichier trop grand pour la limite de "
                             "taille des fichiers)\n")
                         .arg(out));
            QCOMPARE(readFile(out), old);
            QCOMPARE(entries(), before);
        }
        // The same limit with room enough writes the file.
        const Run r = runLimited({"convert", "many.bin", "limited.bin"}, 1 << 20);
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile("limited.bin"), readFile("many.bin"));
    }

    // On a full disk the old file stays whole and the reason is said in French.
    void fullDisk() {
        if (::geteuid() != 0) QSKIP("mounting a small file system needs root");
        QTemporaryDir mountPoint(workDir.filePath("disk-XXXXXX"));
        const QByteArray where = QFile::encodeName(mountPoint.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here");
        // Unmounted however the test ends, so that its folder can go.
        auto unmount = qScopeGuard([&] { ::umount(where.constData()); });
        const QString out = mountPoint.filePath("out.bin");
        const QByteArray old = "old playlist";
        ::writeFile(out, old);
        // Fill what is left, whole pages.
        {
            QFile filler(mountPoint.filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray page(4096, 'f');
            while (filler.write(page) == page.size()) {
            }
        }
        const QStringList before = QDir(mountPoint.path()).entryList(QDir::AllEntries | QDir::Hidden);
        const Run r = run({"convert", "in.bin", out});
        const QByteArray kept = readAll(out);
        const QStringList after = QDir(mountPoint.path()).entryList(QDir::AllEntries | QDir::Hidden);
        unmount.dismiss();
        QCOMPARE(::umount(where.constData()), 0);
        QCOMPARE(r.code, 6);
        QCOMPARE(r.err,
                 QString("borvctl : « %1 » : écriture impossible (plus de place sur le disque)\n").arg(out));
        QCOMPARE(kept, old);
        QCOMPARE(after, before);
    }

    // A link someone else planted in a shared folder is not followed, even to the user's own file,
    // whatever the system's protected_symlinks says; the user's own link there, or one of the
    // folder's owner, is.
    void plantedLinks_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("folderOfOther");
        QTest::addColumn<bool>("linkOfOther");
        QTest::addColumn<bool>("refused");
        QTest::newRow("other's link, sticky world-writable") << 01777 << false << true << true;
        QTest::newRow("other's link, world-writable") << 0777 << false << true << true;
        QTest::newRow("other's link, sticky") << 01755 << false << true << true;
        QTest::newRow("own link, sticky world-writable") << 01777 << false << false << false;
        QTest::newRow("folder owner's link, world-writable") << 0777 << true << true << false;
        QTest::newRow("other's link, private folder") << 0755 << false << true << false;
    }
    void plantedLinks() {
        if (::geteuid() != 0) QSKIP("a link of another user needs root to make");
        QFETCH(int, folderMode);
        QFETCH(bool, folderOfOther);
        QFETCH(bool, linkOfOther);
        QFETCH(bool, refused);
        QTemporaryDir own(workDir.filePath("case-XXXXXX"));
        // The user's private file, out of the shared folder.
        const QString secret = own.filePath("secret.bin");
        ::writeFile(secret, "private\n");
        QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const QString shared = own.filePath("shared");
        QVERIFY(QDir().mkdir(shared));
        const QByteArray sharedName = QFile::encodeName(shared);
        // The other user reaches the shared folder, as every user reaches /tmp.
        for (const QString& open : {workDir.path(), own.path()})
            QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0755), 0);
        QCOMPARE(::chmod(sharedName.constData(), 0777), 0);
        const QString out = shared + "/out.bin";
        if (linkOfOther) {
            AsOtherUser other;
            QCOMPARE(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(out).constData()), 0);
        } else {
            QVERIFY(QFile::link(secret, out));
        }
        struct stat link {};
        QCOMPARE(::lstat(QFile::encodeName(out).constData(), &link), 0);
        QCOMPARE(link.st_uid, linkOfOther ? kOtherUser : 0u);
        if (folderOfOther) QCOMPARE(::chown(sharedName.constData(), kOtherUser, kOtherUser), 0);
        QCOMPARE(::chmod(sharedName.constData(), mode_t(folderMode)), 0);

        const Run r = run({"convert", "in.bin", out});
        if (refused) {
            QCOMPARE(r.code, 6);
            QCOMPARE(r.err, QString("borvctl : « %1 » : c'est un lien posé par un autre utilisateur dans "
                                    "un dossier partagé\n")
                                .arg(out));
            QCOMPARE(readAll(secret), QByteArray("private\n"));
        } else {
            QCOMPARE(r.err, QString());
            QCOMPARE(r.code, 0);
            QCOMPARE(readAll(secret), readFile("in.bin"));
        }
        QCOMPARE(QFileInfo(out).symLinkTarget(), secret);
        QCOMPARE(
            QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"out.bin"}));
    }

    // fsync or close failing (a disk or a network file system losing the data): the old file stays
    // as it was, no temporary is left, and the error names the file. Both ways of writing: a new file
    // renamed over the old one, and another user's file rewritten in place.
    void failingSyncOrClose_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("old");
        for (const char* call : {"fsync", "close"})
            for (const char* old : {"none", "own", "other's"})
                QTest::addRow("%s, %s file", call, old) << QString(call) << QString(old);
    }
    void failingSyncOrClose() {
        QFETCH(QString, failing);
        QFETCH(QString, old);
        if (old == "other's" && ::geteuid() != 0) QSKIP("a file of another user needs root to make");
        QTemporaryDir own(workDir.filePath("case-XXXXXX"));
        const QString out = own.filePath("out.bin");
        const QByteArray outName = QFile::encodeName(out);
        if (old != "none") {
            ::writeFile(out, "old playlist\n");
            QCOMPARE(::chmod(outName.constData(), 0666), 0);
        }
        if (old == "other's") QCOMPARE(::chown(outName.constData(), kOtherUser, kOtherUser), 0);
        const QString before = describe(out);
        const QStringList folder = QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", BORV_FAIL_SYNC);
        // A sanitized borvctl wants its runtime first; the shim is not sanitized and intercepts only.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert(failing == "fsync" ? "BORV_FAIL_FSYNC" : "BORV_FAIL_CLOSE", "out.bin");
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(BORVCTL_PROGRAM), {"convert", "in.bin", out});
        const Run r = finish(p);

        QCOMPARE(r.err,
                 QString("borvctl : « %1 » : écriture impossible (erreur d'entrée-sortie)\n").arg(out));
        QCOMPARE(r.code, 6);
        QCOMPARE(describe(out), before);
        if (old != "none") QCOMPARE(readAll(out), QByteArray("old playlist\n"));
        QCOMPARE(QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), folder);
    }
};

QTEST_GUILESS_MAIN(BorvctlFilesTest)
#include "tst_borvctlfiles.moc"
