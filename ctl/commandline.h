#pragma once
// borvctl's command line: checked against the tables (commands/commandtable.h) before the command
// runs, so that everything refused is refused before a port is touched.

#include "ctl/context.h"

#include <QStringList>

// The whole run; its exit code. What stdout had goes to `run`.
int runBorvctl(RunState& run, const QStringList& arguments);
