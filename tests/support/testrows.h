#pragma once
// A message row as the editor would hold it, from plain values.

#include "core/playlist/messagerow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

borv::MessageRow messageRow(const QString& text, char mode, int speed, int passes, int duration, int font);

// The rows numbered 0, 1, 2, ... in their order, as the list holds them.
borv::MessageRows numbered(borv::MessageRows rows);

// Numbered rows from their columns after the number: text, mode, speed, passes, duration, font;
// the columns left out are "D", "3", "1", "15", "1".
borv::MessageRows rowsFromColumns(const QList<QStringList>& columns);

// The image file the editor saves for these rows and EEPROM type.
QByteArray imageFileOf(const borv::MessageRows& rows, int eepromType = 0);
