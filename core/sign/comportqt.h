#pragma once
// ComPort as the Qt code sees it: device names as QByteArray, the open failure in the user's words.
// The port itself is plain C++; these convert at the boundary.

#include <QByteArray>
#include <QString>

namespace borv {

class ComPort;
struct NetFailure;

// ComPort::deviceForName and ComPort::setPortDevice.
QByteArray portDevice(const QByteArray& name);
void setPortDevice(int n, const QByteArray& path);

// Why a network port did not open, naming the host, in the program's language.
QString netFailureText(const NetFailure& failure);

// One line naming the device and the reason, in the program's language; empty after a successful
// open.
QString openErrorText(const ComPort& port);

} // namespace borv
