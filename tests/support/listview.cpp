#include "listview.h"

#include <QItemSelectionModel>
#include <QTreeView>

QTreeView* listView(const QWidget* editor) {
    return editor->findChild<QTreeView*>(QStringLiteral("ListView"));
}

int rowCount(const QTreeView* list) {
    return list->model()->rowCount();
}

QString cell(const QTreeView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

QStringList columnTexts(const QTreeView* list, int column) {
    QStringList texts;
    for (int row = 0; row < rowCount(list); ++row)
        texts << cell(list, row, column);
    return texts;
}

int currentRow(const QTreeView* list) {
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool isRowSelected(const QTreeView* list, int row) {
    return list->selectionModel()->isRowSelected(row, {});
}

void chooseRow(QTreeView* list, int row) {
    list->setCurrentIndex(list->model()->index(row, 0));
}

QRect rowRect(const QTreeView* list, int row) {
    const QModelIndex first = list->model()->index(row, 0);
    QRect rect = list->visualRect(first);
    for (int column = 1; column < list->model()->columnCount(); ++column)
        rect |= list->visualRect(list->model()->index(row, column));
    return rect;
}
