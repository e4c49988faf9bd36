#include "ctl/progressline.h"

#include "ctl/linetrace.h"
#include "ctl/texts.h"

#include <cstdio>
#include <unistd.h>

void printError(const QString& text) {
    std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// A line rewritten in place would be cut by the trace's lines.
ProgressLine::ProgressLine(bool quiet)
    : enabled(!quiet), terminal(::isatty(STDERR_FILENO) == 1 && !lineTraceOn()) {}

ProgressLine::~ProgressLine() {
    end();
}

void ProgressLine::start(const QString& name) {
    end();
    what = name;
    started = std::chrono::steady_clock::now();
    lastShown.clear();
    if (enabled && terminal) rewrite(Texts::tr("%1 : %2 %").arg(what).arg(0, 3));
}

void ProgressLine::block(quint32 done, quint32 total) {
    if (!enabled || !terminal || total == 0) return;
    const int percent = int(quint64(done) * 100 / total);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QString text = Texts::tr("%1 : %2 %").arg(what).arg(percent, 3);
    if (done > 0 && done < total) {
        // Average rate so far, rounded up by the 0.999: with 30 of 120 done in 10.2 s, 10.2 * 90 /
        // 30 = 30.6 s shows as 31.
        const int left = int(elapsed * double(total - done) / double(done) + 0.999);
        text += Texts::tr(", reste %1 s").arg(left);
    }
    // Only what a reader can see changing: the terminal is not written 1,000 times a transfer.
    if (text != lastShown) rewrite(text);
}

void ProgressLine::step(int percent) {
    if (!enabled || terminal) return;
    printError(Texts::tr("%1 : %2 %").arg(what).arg(percent));
}

void ProgressLine::note(const QString& text) {
    if (!enabled) return;
    end();
    printError(text);
}

void ProgressLine::end() {
    if (shownLength == 0) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    shownLength = 0;
}

void ProgressLine::rewrite(const QString& text) {
    lastShown = text;
    // Blanks over what a longer earlier text left.
    const QString padded = text.leftJustified(shownLength);
    std::fputs(('\r' + padded).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // The length without the padding: those blanks need no erasing next time.
    shownLength = int(text.size());
}
