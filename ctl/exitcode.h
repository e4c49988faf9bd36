#pragma once
// borvctl's exit codes; what each means is told by the help's table (commands/commandtable.cpp).

enum Exit {
    ExitOk = 0,
    ExitUsage = 1,
    ExitPort = 2,
    ExitNoSign = 3,
    ExitTransfer = 4,
    ExitDifferent = 5,
    ExitFile = 6,
    ExitDiffers = 7, // diff: the sign and the file differ
};
