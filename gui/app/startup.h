#pragma once
// The program's start-up, beside main() so that the tests go the same way main() does.

#include <QStringList>

#include <memory>
#include <optional>

class RUZireWindow;

namespace borv {

// --help and --version, read from the raw command line before any application object or display
// exists, and answered on stdout. The exit code when one was asked for; nothing when the program goes
// on to its window.
std::optional<int> answerInfoOptions(int argc, char** argv);

// The rest of the start-up, once the application object exists and has taken the toolkit's own
// arguments: the process set-up, the style, the main window built, captioned, placed and shown, and
// the image file named on the command line loaded as "Charger BIN" loads one. Nothing, after saying
// why on stderr, when the command line is wrong.
std::unique_ptr<RUZireWindow> startProgram(const QStringList& arguments);

} // namespace borv
