#include "ctl/linetrace.h"

#include "ctl/texts.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<bool> tracing{false};
const auto started = std::chrono::steady_clock::now();
// Several signs' threads trace at once: a line is never cut by another's.
std::mutex lineMutex;

} // namespace

void setLineTrace(bool on) {
    tracing.store(on);
}

bool lineTraceOn() {
    return tracing.load();
}

QString escapedBytes(const unsigned char* bytes, int length) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        switch (c) {
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += QLatin1Char(char(c));
            } else {
                out += QLatin1String("\\x");
                out += QLatin1Char(hex[c >> 4]);
                out += QLatin1Char(hex[c & 0xF]);
            }
        }
    }
    return out;
}

borv::ComPort::Trace lineTrace(const QString& port) {
    return [port](borv::ComPort::TraceKind kind, const unsigned char* bytes, int length, int expected) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const bool sent = kind == borv::ComPort::TraceKind::Sent;
        QString what = escapedBytes(bytes, length);
        if (!sent && length == 0)
            what = Texts::tr("(aucune réponse, %1 octets attendus)").arg(expected);
        else if (!sent && length < expected)
            what += u' ' + Texts::tr("(%1 octets sur %2)").arg(length).arg(expected);
        const QString line = QStringLiteral("%1 %2 %3 %4\n")
                                 .arg(seconds, 9, 'f', 3)
                                 .arg(port, QLatin1String(sent ? ">" : "<"), what);
        std::lock_guard lock(lineMutex);
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    };
}
