#pragma once
// Everything borvctl puts on standard output, each write checked. A reader that went away (a
// closed pipe: `borvctl ... | head -1`) must not cut a transfer short, so SIGPIPE is ignored while
// the command runs and the output is dropped from then on; the program then ends as SIGPIPE would
// have ended it. Any other failure (a full device) is told with its reason at the end.

#include <QByteArrayView>
#include <QString>

// SIGPIPE ignored, so that a closed pipe shows as EPIPE on the write instead of killing the
// program in the middle of a command.
void ignoreBrokenPipe();
// The bytes on standard output; nothing more is written after a failure.
void writeOutput(QByteArrayView bytes);
void printOutput(const QString& text); // in the locale's encoding
// errno of the first write refused, 0 when everything went out.
int outputFailure();
// The end of the run with its exit code: after a closed pipe, a command that did its work ends by
// SIGPIPE, quietly; after any other failure the reason is told and a success becomes ExitUsage.
int finishOutput(int code);
