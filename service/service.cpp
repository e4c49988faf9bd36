#include "service/service.h"

#include <QTimer>

// A first cut: the interface only; the signs are not driven yet.
namespace borv::service {

struct Service::Private {
    Options options;
    schedule::ServiceConfig config;
    bool stopping = false;
};

Service::Service(Options options, QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {
    d->options = std::move(options);
}

Service::~Service() = default;

void Service::apply(const schedule::ServiceConfig& config, const QMap<QString, Playlist>&) {
    d->config = config;
    emit statusChanged();
}

QString Service::notify(const QString&, const Notification&) {
    return tr("pas encore");
}

QList<SignState> Service::signs() const {
    return {};
}

std::optional<SignState> Service::sign(const QString&) const {
    return {};
}

QString Service::statusLine() const {
    return {};
}

void Service::stop() {
    d->stopping = true;
    QTimer::singleShot(0, this, &Service::stopped);
}

} // namespace borv::service
