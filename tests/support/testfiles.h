#pragma once
// Whole files for the tests that give the program real files in a temporary folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// The file's bytes, empty when it cannot be read.
QByteArray readAll(const QString& path);

// Replaces the file with these bytes; a failure fails the running test.
void writeFile(const QString& path, const QByteArray& bytes);
