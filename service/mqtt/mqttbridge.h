#pragma once
// borvd on an MQTT broker: its status (with "offline" as its last will), each sign's availability,
// state and temperature, the commands heard for each sign and their results, and Home Assistant's
// discovery documents.
//
// Follows the service's configuration ("mqtt"): none, no client; a new one, a new connection. The
// client runs on the service's thread, driven from its event loop through the socket's notifiers
// (no thread of its own), and comes back after a pause that grows from 1 s to 60 s while the broker
// is away; nothing of the schedule waits for it.
#include "core/schedule/serviceload.h"
#include "service/service.h"

#include <memory>
#include <QObject>

namespace borv::service {

class MqttBridge : public QObject {
    Q_OBJECT
public:
    explicit MqttBridge(Service& service, QObject* parent = nullptr);
    // Says "offline" and leaves the broker.
    ~MqttBridge() override;

    // What of the configuration's "mqtt" section only its files tell: the password file and the CA
    // file readable, a password with a user to go with it. Each error names the file or the field;
    // borvd refuses such a configuration at its start, at a reload and in --check alike.
    static QStringList configurationErrors(const schedule::LoadedService& loaded);

    bool isConnected() const;
    // Reads the service's configuration again (a reload); also done by itself each second.
    void configurationChanged();

signals:
    void connectedChanged(bool connected);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace borv::service
