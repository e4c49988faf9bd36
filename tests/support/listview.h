#pragma once
// The message list as the user sees it: the view named ListView, its model and its selection model.

#include <QString>
#include <QStringList>

class QRect;
class QTreeView;
class QWidget;

// The editor's list view, found by its object name.
QTreeView* listView(const QWidget* editor);
int rowCount(const QTreeView* list);
// The text of a cell as the view shows it.
QString cell(const QTreeView* list, int row, int column);
// A column's texts, first row to last (the messages by default).
QStringList columnTexts(const QTreeView* list, int column = 1);
// The view's current row, -1 for none.
int currentRow(const QTreeView* list);
bool isRowSelected(const QTreeView* list, int row);
// Makes a row the current and highlighted one, as a click on it does; -1 takes the current row away.
void chooseRow(QTreeView* list, int row);
// Where a row is drawn, in the viewport.
QRect rowRect(const QTreeView* list, int row);
