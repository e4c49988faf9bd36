#pragma once
// Why a port did not open, in the user's words: missing, held by another program, or a matter of
// rights (with what to do about it). The editor's box and borvctl's message say the same.

#include <QByteArray>
#include <QString>

enum class PortProblem { Missing, Busy, Denied, NotSerial, Other };

struct PortFailure {
    PortProblem problem = PortProblem::Other;
    QString reason; // "port introuvable", "accès refusé ...", ...
};

// `error` is errno as the failed open left it (0 when unknown); the device is what was opened.
PortFailure describePortFailure(const QByteArray& device, int error);
