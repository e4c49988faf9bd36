#include "editortest.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "gui/editor/messagetextedit.h"

void choose(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

void addMessage(BorvQtDialog* editor, const QString& text, const FormFields& fields) {
    editor->lineText->setPlainText(text);
    if (fields.mode) editor->cmbMode->setCurrentIndex(*fields.mode);
    if (fields.speed) editor->spinSpeed->setValue(*fields.speed);
    if (fields.passes) editor->spinPassages->setValue(*fields.passes);
    if (fields.duration) editor->spinDuree->setValue(*fields.duration);
    if (fields.font) editor->cmbFont->setCurrentIndex(*fields.font);
    QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
}

std::unique_ptr<TestEditor> editorOnSign(QStatusBar* statusBar) {
    auto editor = std::make_unique<TestEditor>();
    editor->setStatusBar(statusBar);
    if (!QTest::qWaitFor([&] { return !editor->signBusy(); }, 120000))
        QTest::qFail("the search for the sign did not end", __FILE__, __LINE__);
    return editor;
}
