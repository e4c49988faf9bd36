#pragma once
// --verbose: what passes on each sign's line, on stderr, a line for each frame sent and each reply
// received, with the time since borvctl started and the bytes escaped. The JSON answer on stdout
// is not touched by it.

#include "link/comport.h"

#include <QString>

// Turned on once, before any port is opened.
void setLineTrace(bool on);
bool lineTraceOn();

// The trace of the line of `port`, for ComPort::setTrace.
borv::ComPort::Trace lineTrace(const QString& port);

// The bytes as C writes them: printable ASCII as it is (a backslash doubled), \n, \r, \t, and \xHH
// for the others.
QString escapedBytes(const unsigned char* bytes, int length);
