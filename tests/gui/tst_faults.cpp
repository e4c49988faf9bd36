// The editor's transfers when the serial line misbehaves: the real widgets, the real port layer on a
// pseudo-terminal and the emulated sign with its faults. Every case must end within the tries' own
// bound, tell the user, leave the editor as it was, and let the next command work.
#include "core/base/seams.h"
#include "editortest.h"
#include "link/comport.h"
#include "listview.h"
#include "signfoldertest.h"
#include "signframes.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <thread>

#include "gui/editor/messagetextedit.h"
#include "link/signlink.h"

namespace {

constexpr int k24C64 = 0;
constexpr int k24C256 = 2;
constexpr int kBlock = 32;
constexpr int kTries = 7;
constexpr char kFailureBox[] = "Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !";
// A write that failed past its first block: the sign plays a list part new, part old.
constexpr char kIncompleteBox[] = "Il y a eu des erreurs\npendant le transfert.\nLe Borvane contient "
                                  "maintenant une liste incomplète :\ntransférez-la de nouveau !";

// A test that hangs would otherwise hold the suite until ctest kills it, telling nothing.
class Watchdog {
public:
    Watchdog() : thread([this] { run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex);
            quitting = true;
        }
        changed.notify_all();
        thread.join();
    }
    void arm(int seconds, const QByteArray& what) {
        std::lock_guard lock(mutex);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        name = what;
        armed = true;
        changed.notify_all();
    }
    void disarm() {
        std::lock_guard lock(mutex);
        armed = false;
        changed.notify_all();
    }

private:
    void run() {
        std::unique_lock lock(mutex);
        while (!quitting) {
            if (!armed) {
                changed.wait(lock);
                continue;
            }
            if (changed.wait_until(lock, deadline) == std::cv_status::timeout && armed && !quitting &&
                std::chrono::steady_clock::now() >= deadline) {
                std::fprintf(stderr, "tst_faults: %s hangs, giving up\n", name.constData());
                std::abort();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::steady_clock::time_point deadline;
    QByteArray name;
    bool armed = false;
    bool quitting = false;
    std::thread thread;
};

int openDescriptors() {
    int n = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++n;
        ::closedir(dir);
    }
    return n; // the directory's own descriptor included, the same every time
}

QByteArray hex4(int value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray hex2(quint8 value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

QByteArray blockFramePrefix(bool write, int block) {
    return (write ? "W" : "R") + hex4(block * kBlock);
}

// Frame number of block b's first try, from the frame count before the click: the opening text
// (4 frames), a progress text (4 frames) every 32 blocks, and the blocks before it.
int blockFrameNumber(int base, int block) {
    return base + 4 + 4 * (block / 32 + 1) + block;
}

QString describe(const borv::MessageRows& rows) {
    QStringList lines;
    for (const borv::MessageRow& r : rows) {
        QStringList columns;
        for (int c = 0; c < borv::MessageRow::ColumnCount; ++c)
            columns << r.column(c);
        lines << columns.join(" | ");
    }
    return lines.join('\n');
}

enum Fault {
    SilentFrom,        // no reply from block k on
    DropOnce,          // one byte missing from block k's reply
    SplitWithGaps,     // block k's reply and the next two in two pieces, the gap below the time-out
    TrickleFrom,       // from block k on, every reply byte 150 ms after the one before
    LateOnce,          // block k's first reply in two pieces 200 ms apart, beyond the time-out
    SplitBytes,        // every reply of the transfer one byte at a time
    FlipCheckBit,      // one bit flipped in block k's first reply
    CorruptEveryTry,   // block k's check unreadable on all its tries
    JunkAfterReply,    // bytes behind block k's reply, waiting before the next command
    JunkWithinReply,   // bytes ahead of block k's reply, inside the exchange
    GarbageFrom,       // replies of the right length without a number from block k on
    HangUpAt,          // the line goes down at block k
    GoneBeforeTransfer // the device disappeared before the click
};

} // namespace

class FaultsTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<TestEditor> editor;
    QStatusBar statusBar;
    QStringList statusTexts;
    QList<int> pauses; // the link pauses, made on the sign's worker; under seenMutex
    Watchdog watchdog;

    // What the emulator saw, with its time, and a hook that changes its behaviour frame by frame.
    struct Seen {
        QByteArray frame;
        qint64 atMs;
    };
    std::mutex seenMutex;
    QList<Seen> seen;
    std::function<void(const QByteArray&)> hook;
    QElapsedTimer clock;

    void setHook(std::function<void(const QByteArray&)> fn) {
        std::lock_guard lock(seenMutex);
        hook = std::move(fn);
    }

    void forgetFrames() {
        sign().clearFrames();
        std::lock_guard lock(seenMutex);
        seen.clear();
    }

    qsizetype pausesOf(int ms) {
        std::lock_guard lock(seenMutex);
        return pauses.count(ms);
    }

    QList<Seen> seenFrames() {
        std::lock_guard lock(seenMutex);
        return seen;
    }

    void makeEditor() { editor = editorOnSign(&statusBar); }

    void add(const QString& text, int mode, int font, int speed = 3, int passes = 1, int duration = 15) {
        addMessage(editor.get(), text,
                   {.mode = mode, .speed = speed, .passes = passes, .duration = duration, .font = font});
    }

    void clearFaults() {
        setHook({});
        sign().setSilent(false);
        sign().setStopAfter(-1);
        sign().setGarbage(false);
        sign().setSplit(0, 0);
        sign().hangUpAtFrame(-1);
    }

    // The user picks the entry again in the open list, as after plugging the adapter back in;
    // the combo box reports it although the index does not change.
    void chooseAgain(QComboBox* combo, int index) {
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QVERIFY(view->isVisible());
        view->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(!view->isVisible());
        QCOMPARE(combo->currentIndex(), index);
        waitForSign(editor);
    }

    // The line came back on a new pseudo-terminal under COM1's name, and the user chooses COM1.
    void plugBackIn() {
        QVERIFY(sign().openPty());
        QVERIFY(QFileInfo(QFile::decodeName(sign().stableLink())).exists());
        chooseAgain(editor->cmbCOM, 0);
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
    }

    void expectInfosWork() {
        sign().setTemperatureRaw(600);
        editor->txtVled->setText("?");
        QTest::mouseClick(editor->btnInfo, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(editor->txtVled->text(), QString("T°C=20.5°C"));
        QCOMPARE(statusBar.currentMessage(), QString("T°C=20.5°C Version 1.05"));
        sign().setTemperatureRaw(610);
    }

    QByteArray imageBytes(int capacity) const {
        return QByteArray(reinterpret_cast<const char*>(editor->image.data()), capacity);
    }

private slots:
    void initTestCase() {
        clock.start();
        connect(&statusBar, &QStatusBar::messageChanged, this,
                [this](const QString& t) { statusTexts << t; });
        startSign();
        sign().setFrameLogger([this](const QByteArray& frame, const QByteArray&) {
            std::lock_guard lock(seenMutex);
            seen.append({frame, clock.elapsed()});
            if (hook) hook(frame);
        });
        // Pauses are recorded and made short: the emulator needs none between answered frames,
        // and the long ones last until it has taken in the frames that have no reply.
        borv::setPauseFunction([this](int ms) {
            {
                std::lock_guard lock(seenMutex);
                pauses << ms;
            }
            pauseForSign(sign(), ms);
        });
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
    }

    void cleanupTestCase() {
        sign().setFrameLogger({});
        borv::setPauseFunction({});
        borv::setClockSource({});
    }

    void init() {
        watchdog.arm(120, QTest::currentTestFunction());
        clearFaults();
        sign().setTemperatureRaw(610);
        startTest();
        statusBar.clearMessage();
        makeEditor();
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        // What the start sent is in before it is forgotten.
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        forgetFrames();
        statusTexts.clear();
    }

    void cleanup() {
        editor.reset();
        dialogs.reset();
        clearFaults();
        if (sign().isHungUp()) QVERIFY(sign().openPty()); // a test that failed before plugging back in
        watchdog.disarm();
    }

    // One fault in a 24C256 transfer, each way: how long it takes, what the user and the sign see,
    // what is left of the editor's state, and that the link works again afterwards.
    void faultDuringTransfer_data() {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("index"); // reply byte, for the faults that need one
        QTest::addColumn<int>("mask");  // bits flipped
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("tries"); // frames for block k; -1: 2 to 7
        QTest::addColumn<bool>("errorTextShown");

        QTest::addColumn<int>("failedTries"); // each followed by the 3 ms pause; -1: tries - 1

        const auto both = [](const char* name, int fault, int block, int index, int mask, bool succeeds,
                             int tries, bool errorText, int failed, int readIndex = -1) {
            QTest::addRow("write: %s", name)
                << true << fault << block << index << mask << succeeds << tries << errorText << failed;
            QTest::addRow("read: %s", name) << false << fault << block << (readIndex < 0 ? index : readIndex)
                                            << mask << succeeds << tries << errorText << failed;
        };
        // A failed transfer: the block's 7 tries, then the error text's 7 when the sign cannot
        // confirm it; a device that is gone also fails the opening and progress texts.
        both("silent from block 70", SilentFrom, 70, 0, 0, false, kTries, false, 2 * kTries);
        both("silent from block 0", SilentFrom, 0, 0, 0, false, kTries, false, 2 * kTries);
        both("one reply byte dropped", DropOnce, 70, 3, 0, true, 2, false, 1);
        both("last reply byte dropped", DropOnce, 70, 8, 0, true, 2, false, 1, 70);
        both("replies in two pieces, a gap of 100 ms", SplitWithGaps, 70, 0, 0, true, 1, false, 0);
        // Each byte within the time-out, the reply far beyond its own time: every try fails as a
        // silent one would, and so does the error text.
        both("replies trickling from block 70", TrickleFrom, 70, 0, 0, false, kTries, false, 2 * kTries);
        // Its tail comes in during the next tries, which fail until a purge finds the line quiet.
        both("a reply late once", LateOnce, 70, 0, 0, true, -1, false, -1);
        both("every reply byte by byte", SplitBytes, 70, 0, 0, true, 1, false, 0);
        // W replies carry "40" and the byte sum in their first 4 characters; R replies their check
        // in characters 67 to 71.
        QTest::addRow("write: check sum digit flipped")
            << true << int(FlipCheckBit) << 70 << 3 << 0x01 << true << 2 << false << 1;
        QTest::addRow("write: check length digit flipped")
            << true << int(FlipCheckBit) << 70 << 0 << 0x04 << true << 2 << false << 1;
        QTest::addRow("write: check digit turned into a letter")
            << true << int(FlipCheckBit) << 70 << 1 << 0x40 << true << 2 << false << 1;
        QTest::addRow("write: free character flipped")
            << true << int(FlipCheckBit) << 70 << 6 << 0x01 << true << 1 << false << 0;
        QTest::addRow("read: check digit flipped")
            << false << int(FlipCheckBit) << 70 << 67 << 0x01 << true << 2 << false << 1;
        QTest::addRow("read: free character flipped")
            << false << int(FlipCheckBit) << 70 << 0 << 0x01 << true << 1 << false << 0;
        both("check unreadable on every try", CorruptEveryTry, 70, 0, 0, false, kTries, true, kTries);
        both("junk behind a reply", JunkAfterReply, 70, 0, 0, true, 1, false, 0);
        both("junk ahead of a reply", JunkWithinReply, 70, 0, 0, true, 2, false, 1);
        both("garbage from block 70", GarbageFrom, 70, 0, 0, false, kTries, false, 2 * kTries);
        both("hang-up at block 70", HangUpAt, 70, 0, 0, false, 1, false, 2 * kTries);
        both("device gone before the click", GoneBeforeTransfer, 0, 0, 0, false, 0, false, 4 * kTries);
    }
    void faultDuringTransfer() {
        QFETCH(bool, write);
        QFETCH(int, fault);
        QFETCH(int, block);
        QFETCH(int, index);
        QFETCH(int, mask);
        QFETCH(bool, succeeds);
        QFETCH(int, tries);
        QFETCH(bool, errorTextShown);
        QFETCH(int, failedTries);

        choose(editor->cmbEEprom, k24C256);
        const int capacity = int(borv::eepromCapacity(k24C256));
        // What the sign holds before: a list for a read, a pattern a write must replace.
        add("Le Café de la Gare", 0, 1, 3, 2, 30);
        add(QString::fromUtf8("مرحبا بكم"), 5, 2, 200, 1, 255);
        add("Prix : 5 € l'unité", 7, 3, 0, 255, 1);
        const borv::MessageRows signRows = editor->rows();
        borv::EepromImage signImage{};
        borv::buildImage(signRows, signImage);
        sign().setEeprom(0, write ? QByteArray(capacity, char(0x5A))
                                  : QByteArray(reinterpret_cast<const char*>(signImage.data()), capacity));
        const QByteArray signBefore = sign().eeprom();
        if (!write) {
            editor->playlist().setModified(false);
            QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
            add("liste locale", 1, 0);
            add("à garder", 2, 3);
        }
        editor->playlist().setModified(false); // saved: a change of the flag shows
        const borv::MessageRows before = editor->rows();
        borv::EepromImage written{};
        borv::buildImage(before, written);

        // The replies the faults start from, as the sign would send them.
        const int address = block * kBlock;
        QByteArray goodReply;
        if (write) {
            unsigned sum = 0;
            for (int i = 0; i < kBlock; ++i)
                sum += written[address + i];
            goodReply = "40" + hex2(quint8(sum)) + " ok! ";
        } else {
            const QByteArray frame = "R" + hex4(address);
            unsigned sum = 0;
            for (char c : frame)
                sum += quint8(c);
            goodReply = "ok" + signBefore.mid(address, kBlock).toHex().toUpper() + hex2(quint8(sum)) + "   ";
        }
        QCOMPARE(goodReply.size(), write ? 9 : 71);
        const QByteArray previous = block > 0 ? blockFramePrefix(write, block - 1) : QByteArray();
        const QByteArray target = blockFramePrefix(write, block);
        // Arms the next answered frame, block k, from the frame of block k - 1.
        const auto armAfterPrevious = [&](QByteArray reply) {
            setHook([this, previous, reply](const QByteArray& frame) {
                if (frame.startsWith(previous)) sign().setNextReply(reply);
            });
        };

        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        const int base = sign().frameCount();
        const int first = blockFrameNumber(base, block);
        switch (Fault(fault)) {
        case SilentFrom:
            sign().setStopAfter(first);
            break;
        case DropOnce:
            sign().dropReplyByte(first, index);
            break;
        case SplitWithGaps:
            setHook([this, write, block](const QByteArray& frame) {
                bool inWindow = false;
                for (int b = block; b < block + 3; ++b)
                    inWindow = inWindow || frame.startsWith(blockFramePrefix(write, b));
                // One gap, well within the reply's time.
                sign().setSplit(inWindow ? (write ? 5 : 36) : 0, inWindow ? 100 : 0);
            });
            break;
        case TrickleFrom:
            setHook([this, target](const QByteArray& frame) {
                if (frame.startsWith(target)) sign().setSplit(1, 150);
            });
            break;
        case LateOnce:
            setHook([this, target, write, n = 0](const QByteArray& frame) mutable {
                const bool late = frame.startsWith(target) && n++ == 0;
                sign().setSplit(late ? (write ? 5 : 36) : 0, late ? 200 : 0);
            });
            break;
        case SplitBytes:
            sign().setSplit(1, 0);
            break;
        case FlipCheckBit: {
            QByteArray flipped = goodReply;
            flipped[index] = char(flipped.at(index) ^ mask);
            armAfterPrevious(flipped);
            break;
        }
        case CorruptEveryTry:
            for (int t = 0; t < kTries; ++t)
                for (int i = write ? 0 : 66; i < (write ? 9 : 71); ++i)
                    sign().corruptReplyByte(first + t, i, 'G');
            break;
        case JunkAfterReply:
            armAfterPrevious(goodReply + "xyz!xyz!xyz!xyz!");
            break;
        case JunkWithinReply:
            armAfterPrevious("xyz" + goodReply);
            break;
        case GarbageFrom:
            setHook([this, previous](const QByteArray& frame) {
                if (frame.startsWith(previous)) sign().setGarbage(true);
            });
            break;
        case HangUpAt:
            sign().hangUpAtFrame(first);
            break;
        case GoneBeforeTransfer:
            sign().hangUp();
            QVERIFY(sign().isHungUp());
            break;
        }

        {
            std::lock_guard lock(seenMutex);
            pauses.clear();
        }
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::mouseClick(write ? editor->BtnTransfEE : editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        const qint64 took = elapsed.elapsed();
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign().frames();
        if (tries < 0) {
            tries = countStartingWith(frames, target);
            QVERIFY2(tries >= 2 && tries <= kTries, qPrintable(QString("%1 tries").arg(tries)));
            failedTries = tries - 1;
        }
        QCOMPARE(pausesOf(3), failedTries);
        // 1,020 blocks, then at most 7 tries of a silent block and of each frame of the error text.
        QVERIFY2(took < 10000, qPrintable(QString("%1 ms").arg(took)));
        setHook({});

        if (fault != GoneBeforeTransfer) {
            QVERIFY(frames.size() > first - base);
            QVERIFY(frames.at(first - base).startsWith(target));
        }
        QCOMPARE(countStartingWith(frames, target), tries);
        const QStringList texts = shownTexts(frames);
        QVERIFY(editor->tempTimer->isActive());
        QCOMPARE(editor->tempTimer->interval(), 25000);

        if (succeeds) {
            QVERIFY(dialogs->boxes.isEmpty());
            // No other block needed a second try: the faults stayed where they were put.
            QCOMPARE(countStartingWith(frames, write ? "W" : "R"), capacity / kBlock + tries - 1);
            if (write) {
                QVERIFY(statusTexts.contains("UpLoadEE succès : Veuillez patienter 5 secondes"));
                QCOMPARE(sign().eeprom().left(capacity), imageBytes(capacity));
                QCOMPARE(editor->rows(), before);
                QCOMPARE(int(editor->hasUnsavedChanges()), 0);
                QCOMPARE(texts.mid(texts.size() - 2), QStringList({"PC=> Termine", "** RESET **"}));
            } else {
                QVERIFY(statusTexts.contains("LoadEE succès"));
                QCOMPARE(editor->rows(), signRows);
                QCOMPARE(int(editor->hasUnsavedChanges()), 1);
                QCOMPARE(texts.last(), QString("PC<= Termine"));
            }
        } else {
            QCOMPARE(dialogs->texts(), QStringList({write && block > 0 ? kIncompleteBox : kFailureBox}));
            QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
            QCOMPARE(statusBar.currentMessage(), QString(write ? "UpLoadEE echec" : "LoadEE echec"));
            QCOMPARE(editor->rows(), before);
            QCOMPARE(int(editor->hasUnsavedChanges()), 0);
            const QString errorText = write ? "PC=> Err !!" : "PC<= Err !!";
            QCOMPARE(texts.contains(errorText), errorTextShown);
            if (errorTextShown) QCOMPARE(texts.last(), errorText);
            // Nothing after the failed block was asked for.
            for (int b = block + 1; b < block + 40 && b < capacity / kBlock; ++b)
                QCOMPARE(countStartingWith(frames, blockFramePrefix(write, b)), 0);
            // The bar is empty again once the transfer is over.
            QCOMPARE(editor->barTransf->value(), 0);
            if (write) {
                const QByteArray after = sign().eeprom();
                QCOMPARE(after.left(address), imageBytes(address));
                QCOMPARE(after.mid(address + kBlock, capacity - address - kBlock),
                         signBefore.mid(address + kBlock, capacity - address - kBlock));
            }
            if (fault == SilentFrom || fault == GarbageFrom || fault == TrickleFrom) {
                // The sign hears the error text's first frame on each try and never confirms it.
                qsizetype lastTry = -1;
                for (qsizetype i = 0; i < frames.size(); ++i)
                    if (frames.at(i).startsWith(target)) lastTry = i;
                QCOMPARE(frames.mid(lastTry + 1), QList<QByteArray>(kTries, QByteArray("MF\x01\x01\n", 5)));
            }
            if (fault == SilentFrom) {
                // The failed block's tries, then the error text's: each try is one missing byte.
                const QList<Seen> all = seenFrames();
                qint64 firstTry = -1, lastFrame = 0;
                for (const Seen& s : all) {
                    if (firstTry < 0 && s.frame.startsWith(target)) firstTry = s.atMs;
                    lastFrame = s.atMs;
                }
                QVERIFY(firstTry >= 0);
                QVERIFY2(lastFrame - firstTry < 4000, qPrintable(QString("%1 ms").arg(lastFrame - firstTry)));
            }
        }

        // The line is repaired: the user plugs the sign back in if it went, then the link works.
        clearFaults();
        if (fault == HangUpAt || fault == GoneBeforeTransfer) plugBackIn();
        expectInfosWork();
        if (!succeeds) {
            dialogs->boxes.clear();
            statusTexts.clear();
            sign().clearFrames();
            QTest::mouseClick(write ? editor->BtnTransfEE : editor->BtnLoadEE, Qt::LeftButton);
            waitForSign(editor);
            QVERIFY(dialogs->boxes.isEmpty());
            if (write) {
                QVERIFY(statusTexts.contains("UpLoadEE succès : Veuillez patienter 5 secondes"));
                QCOMPARE(sign().eeprom().left(capacity), imageBytes(capacity));
            } else {
                QVERIFY(statusTexts.contains("LoadEE succès"));
                QCOMPARE(editor->rows(), signRows);
                QCOMPARE(int(editor->hasUnsavedChanges()), 1);
            }
        }
    }

    // The R check confirms the address the sign answered for, not the data, and it is read with
    // "%x" from a fixed position: a reply garbled within its data, or pushed back by up to three
    // bytes of noise ahead of it, still shows the right number there. Its data characters are then
    // not all hexadecimal digits: that try fails, and the next one reads the block.
    void garbledReadReplyIsReadAgain_data() {
        QTest::addColumn<QByteArray>("ahead");
        QTest::addColumn<int>("letterAt"); // -1: none
        QTest::newRow("a letter among the data digits") << QByteArray() << 2;
        QTest::newRow("a zero byte of noise ahead") << QByteArray(1, '\0') << -1;
        QTest::newRow("three bytes of noise ahead") << QByteArray("xyz") << -1;
    }
    void garbledReadReplyIsReadAgain() {
        QFETCH(QByteArray, ahead);
        QFETCH(int, letterAt);
        add("message", 0, 1);
        const borv::MessageRows rows = editor->rows();
        borv::EepromImage image{};
        borv::buildImage(rows, image);
        sign().setEeprom(0, QByteArray(reinterpret_cast<const char*>(image.data()), 8192));
        // Block 200 lies past the messages, so the list cannot show the damage; the image does.
        const int block = 200;
        const QByteArray data =
            QByteArray::fromHex("00112233445566778899AABBCCDDEEFF0123456789ABCDEFFEDCBA9876543210");
        sign().setEeprom(block * kBlock, data);
        const QByteArray frame = "R" + hex4(block * kBlock);
        unsigned sum = 0;
        for (char c : frame)
            sum += quint8(c);
        QByteArray reply = ahead + "ok" + data.toHex().toUpper() + hex2(quint8(sum)) + "   ";
        if (letterAt >= 0) reply[letterAt] = 'K';
        QVERIFY(borv::signreply::checkReply(reinterpret_cast<const unsigned char*>(reply.constData()), 71, 66,
                                            quint8(sum)));
        const QByteArray previous = blockFramePrefix(false, block - 1);
        setHook([this, previous, reply](const QByteArray& f) {
            if (f.startsWith(previous)) sign().setNextReply(reply);
        });
        editor->playlist().setModified(false);

        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        setHook({});
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(statusTexts.contains("LoadEE succès"));
        QCOMPARE(countStartingWith(sign().frames(), frame), 2);
        QCOMPARE(editor->rows(), rows);
        const QByteArray stored(reinterpret_cast<const char*>(editor->image.data()) + block * kBlock, kBlock);
        QCOMPARE(stored, data);
    }

    // A port that is gone makes every command fail at once, without waiting for replies.
    void goneDeviceFailsAtOnce() {
        sign().hangUp();
        editor->txtVled->setText("unchanged");
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::mouseClick(editor->btnInfo, Qt::LeftButton);
        waitForSign(editor);
        QTest::mouseClick(editor->btnRestartScript, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString("%1 ms").arg(elapsed.elapsed())));
        QCOMPARE(editor->txtVled->text(), QString("unchanged"));
        QVERIFY(dialogs->boxes.isEmpty());
        plugBackIn();
        expectInfosWork();
    }

    // Random playlists written and read back, many times over.
    void soakWriteThenRead() {
        const char* fromEnv = std::getenv("BORV_SOAK_SEED");
        const quint32 seed = fromEnv ? quint32(std::strtoul(fromEnv, nullptr, 10)) : 20261220u;
        QRandomGenerator random(seed);
        const QString latin = QString::fromUtf8(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?-+*/()'\"#@"
            "éèêëàâçùûôîïÉ€");
        const QString arabic = QString::fromUtf8("ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
        const auto word = [&](const QString& letters) {
            QString w;
            const int n = 1 + random.bounded(7);
            for (int i = 0; i < n; ++i)
                w += letters.at(random.bounded(int(letters.size())));
            return w;
        };
        QCOMPARE(editor->cmbEEprom->currentIndex(), k24C64);
        const int cycles = 100;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int cycle = 0; cycle < cycles; ++cycle) {
            const QString where = QString("seed %1 (BORV_SOAK_SEED), cycle %2").arg(seed).arg(cycle);
            if (editor->hasUnsavedChanges()) dialogs->answers << 2; // clear without saving
            QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
            QVERIFY2(rowCount(editor->ListView) == 0, qPrintable(where));
            const int count = 1 + random.bounded(20);
            for (int r = 0; r < count; ++r) {
                int font = random.bounded(4);
                const bool arabicText = font == 2;
                QStringList words;
                const int n = 1 + random.bounded(5);
                for (int i = 0; i < n; ++i)
                    words << word(arabicText ? arabic : latin);
                add(words.join(' '), random.bounded(10), font, random.bounded(256), 1 + random.bounded(255),
                    1 + random.bounded(255));
            }
            const borv::MessageRows written = editor->rows();
            QVERIFY2(written.size() == count, qPrintable(where));
            dialogs->boxes.clear();
            statusTexts.clear();

            QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
            waitForSign(editor);
            QVERIFY2(statusTexts.contains("UpLoadEE succès : Veuillez patienter 5 secondes"),
                     qPrintable(where + ": write failed"));
            QVERIFY2(sign().eeprom().left(8192) == imageBytes(8192), qPrintable(where + ": sign differs"));
            dialogs->answers << 2;
            QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
            QVERIFY2(rowCount(editor->ListView) == 0, qPrintable(where));
            QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
            waitForSign(editor);
            QVERIFY2(statusTexts.contains("LoadEE succès"), qPrintable(where + ": read failed"));
            // Only the question before clearing was asked.
            QVERIFY2(dialogs->boxes.size() == 1 && dialogs->answers.isEmpty(),
                     qPrintable(where + ": unexpected boxes"));
            const borv::MessageRows read = editor->rows();
            if (read != written)
                QFAIL(qPrintable(where + "\nwritten:\n" + describe(written) + "\nread:\n" + describe(read)));
            QVERIFY2(editor->hasUnsavedChanges(), qPrintable(where));
            forgetFrames();
        }
        qInfo("%d cycles in %lld ms", cycles, elapsed.elapsed());
    }

    // Opening and closing the port again and again keeps no descriptor.
    void openCloseKeepsNoDescriptor() {
        editor.reset(); // it holds COM1, exclusively
        const QByteArray device = sign().devicePath();
        const int before = openDescriptors();
        {
            borv::ComPort port;
            for (int i = 0; i < 1000; ++i) {
                QCOMPARE(port.openForSign(device.constData()), 1);
                if (i % 250 == 0) {
                    borv::SignLink link(&port);
                    int raw = 0;
                    QVERIFY(link.readTemperature(raw));
                    QCOMPARE(raw, 610);
                }
                QCOMPARE(port.closePort(), 1);
            }
            QVERIFY(!port.isOpen());
        }
        // Waited for: the emulator's thread looks through /proc, briefly holding folders open,
        // after each close it hears of; a descriptor kept stays.
        QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), before, 5000);
        // And the editor still opens it.
        makeEditor();
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
