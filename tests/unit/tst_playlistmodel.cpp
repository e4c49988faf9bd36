// The playlist model without a window: its edits keep the rows numbered and the current row on its
// row, every kind of edit is one step of the history that undoes and redoes exactly, edits inside
// one Edit are one step under the outermost name, and the memory meter counts against the type.
#include "core/playlist/playlistmodel.h"

#include "core/playlist/eepromimage.h"
#include "testrows.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

using borv::MessageRows;
using borv::PlaylistModel;

namespace {

MessageRows rowsOf(const QStringList& texts) {
    MessageRows rows;
    for (const QString& text : texts)
        rows << messageRow(text, 'D', 3, 1, 15, 1);
    return numbered(rows);
}

QStringList textsOf(const PlaylistModel& list) {
    QStringList texts;
    for (const borv::MessageRow& row : list.rows())
        texts << row.text;
    return texts;
}

// The model's invariant: rows numbered from 0 in their order, the current row one of them or none.
void checkNumbering(const PlaylistModel& list) {
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.rows().at(i).item, borv::itemNumberText(i));
    QVERIFY(list.current() >= -1 && list.current() < list.count());
}

using Edit = std::function<void(PlaylistModel&)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

class PlaylistModelTest : public QObject {
    Q_OBJECT
private slots:
    // Each kind of edit: what it leaves, then undo brings back the list before and redo the list
    // after, rows, current row and flag alike.
    void everyEditUndoesAndRedoes_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("current"); // after the edit; "b" (row 1) is current before
        const auto row = [](const char* text) { return messageRow(text, 'F', 9, 2, 30, 3); };
        QTest::newRow("append") << Edit([&](PlaylistModel& l) { l.append(row("e")); })
                                << QStringList{"a", "b", "c", "d", "e"} << 1;
        QTest::newRow("insert before the current") << Edit([&](PlaylistModel& l) { l.insert(0, row("e")); })
                                                   << QStringList{"e", "a", "b", "c", "d"} << 2;
        QTest::newRow("insert after the current") << Edit([&](PlaylistModel& l) { l.insert(2, row("e")); })
                                                  << QStringList{"a", "b", "e", "c", "d"} << 1;
        QTest::newRow("update") << Edit([&](PlaylistModel& l) { l.update(2, row("C")); })
                                << QStringList{"a", "b", "C", "d"} << 1;
        QTest::newRow("remove the current")
            << Edit([](PlaylistModel& l) { l.remove(1); }) << QStringList{"a", "c", "d"} << 1;
        QTest::newRow("remove the last")
            << Edit([](PlaylistModel& l) { l.remove(3); }) << QStringList{"a", "b", "c"} << 1;
        QTest::newRow("remove above")
            << Edit([](PlaylistModel& l) { l.remove(0); }) << QStringList{"b", "c", "d"} << 0;
        QTest::newRow("move the current down")
            << Edit([](PlaylistModel& l) { l.move(1, 3); }) << QStringList{"a", "c", "d", "b"} << 3;
        QTest::newRow("move another over it")
            << Edit([](PlaylistModel& l) { l.move(3, 0); }) << QStringList{"d", "a", "b", "c"} << 2;
        QTest::newRow("clear") << Edit([](PlaylistModel& l) { l.clear(); }) << QStringList{} << -1;
        // As a load puts them: the flag is the caller's to say.
        QTest::newRow("append rows") << Edit([](PlaylistModel& l) {
            l.appendRows(rowsOf({"x", "y"}));
        }) << QStringList{"a", "b", "c", "d", "x", "y"}
                                     << 1;
        QTest::newRow("move the last over the current")
            << Edit([](PlaylistModel& l) { l.move(3, 1); }) << QStringList{"a", "d", "b", "c"} << 2;
    }
    void everyEditUndoesAndRedoes() {
        QFETCH(Edit, edit);
        QFETCH(QStringList, after);
        QFETCH(int, current);
        PlaylistModel list;
        list.appendRows(rowsOf({"a", "b", "c", "d"}));
        list.setCurrent(1);
        list.markSaved();
        const borv::PlaylistState before = list.state();
        const int steps = list.undoStack()->count();

        edit(list);
        // Clearing leaves a new list, and a load is unmodified until its caller says: either is then
        // the saved list, and the one before it is not.
        const bool flag = !QByteArray(QTest::currentDataTag()).startsWith("clear") &&
                          !QByteArray(QTest::currentDataTag()).startsWith("append rows");
        QCOMPARE(list.isModified(), flag);
        QCOMPARE(textsOf(list), after);
        QCOMPARE(list.current(), current);
        checkNumbering(list);
        QCOMPARE(list.undoStack()->count(), steps + 1);
        const borv::PlaylistState done = list.state();

        list.undoStack()->undo();
        QCOMPARE(list.state(), before);
        QCOMPARE(list.isModified(), !flag);
        list.undoStack()->redo();
        QCOMPARE(list.state(), done);
        checkNumbering(list);
        QCOMPARE(list.isModified(), flag);
    }

    // Edits inside nested Edits are one step named after the outermost; an Edit that changes no
    // row leaves no step.
    void nestedEditsAreOneStep() {
        PlaylistModel list;
        list.appendRows(rowsOf({"a", "b", "c"}));
        list.markSaved();
        const int steps = list.undoStack()->count();
        QSignalSpy edited(&list, &PlaylistModel::edited);
        {
            const PlaylistModel::Edit outer(list, "Déplacer");
            {
                const PlaylistModel::Edit inner(list, "Monter");
                list.move(2, 1);
            }
            list.move(1, 0);
            QCOMPARE(list.undoStack()->count(), steps);
        }
        QCOMPARE(edited.count(), 1);
        QCOMPARE(textsOf(list), QStringList({"c", "a", "b"}));
        QCOMPARE(list.undoStack()->count(), steps + 1);
        QCOMPARE(list.undoStack()->undoText(), QString("Déplacer"));
        list.undoStack()->undo();
        QCOMPARE(textsOf(list), QStringList({"a", "b", "c"}));
        list.undoStack()->redo();
        {
            const PlaylistModel::Edit nothing(list, "Monter");
            list.move(0, 0); // in place: an edit for the flag, no change of the rows
        }
        QCOMPARE(list.undoStack()->count(), steps + 1);
        QVERIFY(list.isModified());
    }

    // A load clears and fills the list under one name, and ends unmodified: undo then comes back
    // to "saved" at that list, and from it to the list before with the flag set again.
    void aLoadIsTheSavedList() {
        PlaylistModel list;
        list.append(messageRow("typed", 'D', 3, 1, 15, 1));
        QVERIFY(list.isModified());
        {
            const PlaylistModel::Edit load(list, "Charger BIN");
            list.clear();
            list.appendRows(rowsOf({"x", "y"}));
            list.setModified(false);
        }
        QVERIFY(list.undoStack()->isClean());
        QCOMPARE(list.undoStack()->undoText(), QString("Charger BIN"));
        list.undoStack()->undo();
        QCOMPARE(textsOf(list), QStringList({"typed"}));
        QVERIFY(list.isModified());
        list.undoStack()->redo();
        QVERIFY(!list.isModified());
    }

    // A stack given by the caller is the one the steps go onto.
    void givenStackTakesTheSteps() {
        QUndoStack stack;
        {
            PlaylistModel list(&stack);
            QCOMPARE(list.undoStack(), &stack);
            list.append(messageRow("a", 'D', 3, 1, 15, 1));
            QCOMPARE(stack.count(), 1);
        }
        // Gone with the playlist: no step may call into it.
        QCOMPARE(stack.count(), 0);
    }

    // Texts lose their line breaks; numbers are the list's, whatever the row said.
    void rowsAreValidated() {
        PlaylistModel list;
        borv::MessageRow row = messageRow("deux\nlignes", 'D', 3, 1, 15, 1);
        row.item = " 42";
        list.append(row);
        list.insert(0, row);
        QCOMPARE(list.row(1).text, QString("deuxlignes"));
        list.update(1, row);
        QCOMPARE(list.row(1).item, QString("  1"));
        checkNumbering(list);
        QCOMPARE(list.row(7), borv::MessageRow{}); // out of range: nothing
        list.remove(7);
        list.move(0, 9);
        QCOMPARE(list.count(), 2);
    }

    // The meter: rows against the type's room (63, 127, 254 beside the header), rounded up.
    void memoryMeter_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("overfull");
        QTest::newRow("24C64 empty") << 0 << 0 << 2 << false << false;
        QTest::newRow("24C64 62") << 0 << 62 << 99 << false << false;
        QTest::newRow("24C64 63") << 0 << 63 << 100 << true << false;
        QTest::newRow("24C64 64") << 0 << 64 << 102 << true << true;
        QTest::newRow("24C128 64") << 1 << 64 << 51 << false << false;
        QTest::newRow("24C256 254") << 2 << 254 << 100 << true << false;
        QTest::newRow("24C256 255") << 2 << 255 << 101 << true << true;
    }
    void memoryMeter() {
        QFETCH(int, type);
        QFETCH(int, rows);
        QFETCH(int, percent);
        QFETCH(bool, full);
        QFETCH(bool, overfull);
        PlaylistModel list;
        QSignalSpy typeChanged(&list, &PlaylistModel::eepromTypeChanged);
        list.setEepromType(type);
        QCOMPARE(typeChanged.count(), type == 0 ? 0 : 1);
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts << QString::number(i);
        list.appendRows(rowsOf(texts));
        QCOMPARE(list.room(), borv::maxMessages(type));
        QCOMPARE(list.fillPercent(), percent);
        QCOMPARE(list.isFull(), full);
        QCOMPARE(list.isOverfull(), overfull);
        QCOMPARE(list.overfullText().isEmpty(), !overfull);
    }

    // The signals come in pairs around the change, so that a view can follow: at "about to" the
    // rows are still the old ones.
    void signalsSurroundTheChange() {
        PlaylistModel list;
        list.appendRows(rowsOf({"a", "b", "c"}));
        QStringList seen;
        connect(&list, &PlaylistModel::rowsAboutToBeRemoved, this,
                [&](int first) { seen << "remove " + list.row(first).text; });
        connect(&list, &PlaylistModel::rowsRemoved, this, [&] { seen << QString::number(list.count()); });
        connect(&list, &PlaylistModel::rowAboutToBeMoved, this, [&](int from, int to) {
            seen << QString("move %1 %2 %3").arg(list.row(from).text).arg(from).arg(to);
        });
        connect(&list, &PlaylistModel::rowMoved, this, [&] { seen << textsOf(list).join(""); });
        connect(&list, &PlaylistModel::currentChanged, this,
                [&](int now, int before) { seen << QString("current %1 %2").arg(now).arg(before); });
        list.setCurrent(0);
        list.move(0, 2);
        list.remove(2);
        QCOMPARE(seen, QStringList({"current 0 -1", "move a 0 2", "bca", "current 2 0", "remove a", "2",
                                    "current 1 2"}));
    }
};

QTEST_GUILESS_MAIN(PlaylistModelTest)
#include "tst_playlistmodel.moc"
