#pragma once
// The service's log: one line per event. Under systemd (stderr is the journal's stream) each line
// carries its priority as the journal reads it ("<3>"); by hand, the line as it is.
#include <functional>
#include <QString>

namespace borv::service {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6, Debug = 7 };

void log(Priority priority, const QString& text);

// Tests see the lines instead of stderr; an empty function gives stderr back.
void setLogSink(std::function<void(Priority, const QString&)> sink);

} // namespace borv::service
