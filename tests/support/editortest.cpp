/*
 * Drives a combo box by key presses: Home first, then one Down per index step.
 */
#include "editortest.h"

#include <QComboBox>
#include <QTest>

void choose(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}
