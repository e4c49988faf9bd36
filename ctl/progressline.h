#pragma once
// borvctl's progress on stderr: on a terminal one line with the percentage and the time left,
// rewritten in place; otherwise a plain line per step, for logs. Silent when asked.

#include <chrono>
#include <QString>

class ProgressLine {
public:
    explicit ProgressLine(bool quiet);
    ~ProgressLine();

    // A new pass ("Écriture", "Vérification", "Lecture") starts now.
    void start(const QString& what);
    // After each block (terminal only: a log gets step()).
    void block(quint32 done, quint32 total);
    // Every kilobyte.
    void step(int percent);
    // A line of its own, after the progress line is ended.
    void note(const QString& text);
    // Ends the progress line, so that what follows starts on a line of its own.
    void end();

private:
    void rewrite(const QString& text);

    bool enabled;
    bool terminal;
    QString what;
    std::chrono::steady_clock::time_point started;
    int shownLength = 0; // of the line being rewritten, 0 when none is
    QString lastShown;
};

// A text on stderr, ending with a line feed.
void printError(const QString& text);
