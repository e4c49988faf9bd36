#pragma once
// Sign commands run on the editor's worker: a test waits for them to be over and their results
// shown (a silent sign's tries take long) before it looks.

#include <QTest>

#define waitForSign(editor) QTRY_VERIFY_WITH_TIMEOUT(!(editor)->signBusy(), 120000)
