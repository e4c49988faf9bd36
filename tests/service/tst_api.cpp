// borvd's HTTP API in the test's own process: the service against emulated signs on
// pseudo-terminals and the server on a loopback port of the test's, asked by a real HTTP client.
// Every route and its errors, the token, the bounds on size and time, a playlist written to the
// sign, the schedule written to the configuration file, the live events; every answer recorded and
// checked at the end against the OpenAPI document.
#include "core/base/seams.h"
#include "core/display/framepicture.h"
#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/schedule/serviceload.h"
#include "service/http/apiserver.h"
#include "service/http/jsonsplice.h"
#include "service/log.h"
#include "service/service.h"
#include "servicesetup.h"
#include "testsign.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QThread>

using borv::service::ApiServer;
using borv::service::HttpLimits;
using borv::service::Service;

namespace {

struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray type;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString kind() const { return json().value("error").toObject().value("kind").toString(); }
    QString errorText() const { return json().value("error").toObject().value("text").toString(); }
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes of a raw socket until `done` says so (or it closes); what came. The event loop runs
// meanwhile: the server is on this thread.
QByteArray readUntil(QTcpSocket& socket, const std::function<bool(const QByteArray&)>& done) {
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (!done(got) && timer.elapsed() < kSignWaitMs) {
        if (socket.state() != QAbstractSocket::ConnectedState && !socket.bytesAvailable()) break;
        if (!socket.bytesAvailable()) {
            QSignalSpy more(&socket, &QTcpSocket::readyRead);
            more.wait(100);
        }
        got += socket.readAll();
    }
    return got;
}

} // namespace

class ApiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceSetup> setup;
    std::unique_ptr<Service> service;
    std::unique_ptr<ApiServer> server;
    QNetworkAccessManager client;
    QByteArray bearer;
    QJsonArray answers; // every answer of every test, for the document's check

    QString base() const { return QString("http://127.0.0.1:%1").arg(server->port()); }

    // sign0 and sign1 in the group "hall" on emulated lines, "gone" on a line that is not there.
    void startService(const QJsonObject& http = {}) {
        setup->addSign();
        setup->addSign();
        for (int i = 0; i < 2; ++i)
            ServiceSetup::preload(setup->line(i), "a");
        setup->writeConfig({"a", "a"});
        QFile file(setup->configFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray signs = doc.value("signs").toArray();
        for (int i = 0; i < 2; ++i) {
            QJsonObject s = signs[i].toObject();
            s.insert("groups", QJsonArray{"hall"});
            signs[i] = s;
        }
        signs << QJsonObject{{"name", "gone"}, {"port", setup->dir.filePath("nothing")}, {"default", "b"}};
        doc.insert("signs", signs);
        if (!http.isEmpty()) doc.insert("http", http);
        writeFile(setup->configFile(), QJsonDocument(doc).toJson());

        Service::Options o;
        o.stateFolder = setup->stateFolder();
        o.retrySeconds = {1};
        o.temperatureSeconds = 1;
        service = std::make_unique<Service>(o);
        const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(setup->configFile());
        QVERIFY2(loaded.ok(), qPrintable(loaded.errors.join('\n')));
        service->apply(loaded.config, loaded.playlists);
        server = std::make_unique<ApiServer>(*service, setup->configFile());
        borv::schedule::HttpConfig config = loaded.config.http;
        config.port = 0; // a free one of the test's
        QCOMPARE(server->configure(config), QString());
        QVERIFY(server->port() != 0);
        for (const char* name : {"sign0", "sign1"})
            QTRY_VERIFY_WITH_TIMEOUT(service->sign(name)->online && service->sign(name)->holding == "a",
                                     kSignWaitMs);
    }

    // One request; the answer recorded under its route (the document's path template) unless none.
    Answer call(const QByteArray& method, const QString& route, const QString& path,
                const QByteArray& body = {}, const QByteArray& authorization = {}) {
        QNetworkRequest request(QUrl(base() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        else if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer);
        QNetworkReply* reply = client.sendCustomRequest(request, method, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) finished.wait(kSignWaitMs);
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        reply->deleteLater();
        if (!route.isEmpty() && a.status) {
            QJsonValue parsed = QJsonValue::Null;
            if (a.type.startsWith("application/json")) {
                const QJsonDocument doc = QJsonDocument::fromJson(a.body);
                parsed = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
            }
            answers << QJsonObject{{"method", QString(method)},
                                   {"route", route},
                                   {"status", a.status},
                                   {"type", QString(a.type)},
                                   {"body", parsed}};
        }
        return a;
    }

    // The job's end, asked through the API.
    QString jobEnd(int id) {
        QString state;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kSignWaitMs) {
            const Answer a = call("GET", "/api/v1/jobs/{id}", QString("/api/v1/jobs/%1").arg(id));
            state = a.json().value("state").toString();
            if (state != "running") return state;
            QSignalSpy changed(service.get(), &Service::jobChanged);
            changed.wait(1000);
        }
        return state;
    }

private slots:
    void initTestCase() {
        borv::setPauseFunction([](int ms) { QThread::msleep(ms >= 100 ? 20 : 0); });
        borv::service::setLogSink([](borv::service::Priority, const QString&) {});
    }
    void cleanupTestCase() {
        borv::setPauseFunction({});
        borv::service::setLogSink({});
    }
    void init() {
        setup = std::make_unique<ServiceSetup>();
        bearer.clear();
    }
    void cleanup() {
        server.reset();
        if (service) {
            QSignalSpy stopped(service.get(), &Service::stopped);
            service->stop();
            stopped.wait(kSignWaitMs);
            service.reset();
        }
        setup.reset();
    }

    // What the signs, groups, playlists and schedule are, as the service has them.
    void readingRoutes() {
        startService();
        const Answer signs = call("GET", "/api/v1/signs", "/api/v1/signs");
        QCOMPARE(signs.status, 200);
        const QJsonArray list = signs.json().value("signs").toArray();
        QCOMPARE(list.size(), 3);
        const QJsonObject sign0 = list[0].toObject();
        QCOMPARE(sign0.value("name").toString(), QString("sign0"));
        QCOMPARE(sign0.value("online").toBool(), true);
        QCOMPARE(sign0.value("groups").toArray(), QJsonArray{"hall"});
        QCOMPARE(sign0.value("playlist").toObject().value("name").toString(), QString("a"));
        QCOMPARE(sign0.value("playlist").toObject().value("messages").toInt(), 1);
        QCOMPARE(sign0.value("rule").toObject().value("playlist").toString(), QString("a"));
        QCOMPARE(list[2].toObject().value("online").toBool(), false);

        const Answer one = call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign1");
        QCOMPARE(one.status, 200);
        QCOMPARE(one.json().value("port").toString(), setup->port(1));

        const Answer held = call("GET", "/api/v1/signs/{name}/playlist", "/api/v1/signs/sign0/playlist");
        QCOMPARE(held.status, 200);
        const borv::PlaylistResult p = borv::playlistFromJson(held.body);
        QVERIFY2(p.ok(), qPrintable(p.error));
        QCOMPARE(p.playlist.messages.first().row.text, ServiceSetup::textOf("a"));

        const Answer groups = call("GET", "/api/v1/groups", "/api/v1/groups");
        QCOMPARE(groups.json().value("groups").toArray(),
                 (QJsonArray{QJsonObject{{"name", "hall"}, {"signs", QJsonArray{"sign0", "sign1"}}}}));

        const Answer playlists = call("GET", "/api/v1/playlists", "/api/v1/playlists");
        QCOMPARE(playlists.json().value("playlists").toArray().size(), 3);
        const Answer b = call("GET", "/api/v1/playlists/{name}", "/api/v1/playlists/b");
        QCOMPARE(borv::playlistFromJson(b.body).playlist.messages.first().row.text,
                 ServiceSetup::textOf("b"));

        const Answer schedule = call("GET", "/api/v1/schedule", "/api/v1/schedule");
        QCOMPARE(schedule.status, 200);
        QCOMPARE(schedule.json().value("schedule").toArray(), QJsonArray());

        // The pictures, through the core's writer.
        const Answer gif = call("GET", "/api/v1/signs/{name}/preview.gif", "/api/v1/signs/sign0/preview.gif");
        QCOMPARE(gif.status, 200);
        QVERIFY(gif.body.startsWith("GIF89a"));
        // Two readers of an animation not made yet: both get it, made once.
        {
            QNetworkReply* one =
                client.get(QNetworkRequest(QUrl(base() + "/api/v1/signs/sign0/preview.gif?scale=2")));
            QNetworkReply* two =
                client.get(QNetworkRequest(QUrl(base() + "/api/v1/signs/sign0/preview.gif?scale=2")));
            QTRY_VERIFY_WITH_TIMEOUT(one->isFinished() && two->isFinished(), kSignWaitMs);
            const QByteArray first = one->readAll();
            QVERIFY(first.startsWith("GIF89a"));
            QCOMPARE(two->readAll(), first);
            QVERIFY(first != gif.body);
            one->deleteLater();
            two->deleteLater();
        }
        const Answer png =
            call("GET", "/api/v1/signs/{name}/preview.png", "/api/v1/signs/sign0/preview.png?tick=40");
        QCOMPARE(png.status, 200);
        const QImage frame = QImage::fromData(png.body, "PNG");
        QCOMPARE(frame.size(), QSize(borv::pictureWidth(borv::kSimulatorScale),
                                     borv::pictureHeight(borv::kSimulatorScale)));
        // Some dots lit 40 ticks into the scroll, none at the first.
        const auto lit = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == borv::kLitColour;
            return n;
        };
        QVERIFY(lit(frame) > 0);

        // The document and the page, from the resources.
        const Answer openapi = call("GET", "/api/v1/openapi.json", "/api/v1/openapi.json");
        QFile shipped(BORV_OPENAPI);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(openapi.body, shipped.readAll());
        const Answer page = call("GET", {}, "/");
        QCOMPARE(page.status, 200);
        QVERIFY(page.type.startsWith("text/html"));
        QCOMPARE(call("GET", {}, "/static/app.js").status, 200);
        QCOMPARE(call("GET", {}, "/static/../apiserver.cpp").status, 404);
    }

    // The refusals, each with its status and kind.
    void errors_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // a part of the error's text
        const QByteArray hello = R"({"text": "Bonjour"})";
        QTest::newRow("unknown sign") << QByteArray("GET") << "/api/v1/signs/{name}"
                                      << "/api/v1/signs/nowhere" << QByteArray() << 404 << "unknown-sign"
                                      << "nowhere";
        QTest::newRow("unknown group")
            << QByteArray("POST") << "/api/v1/groups/{group}/clock"
            << "/api/v1/groups/nobody/clock" << QByteArray() << 404 << "unknown-group"
            << "nobody";
        QTest::newRow("unknown playlist")
            << QByteArray("GET") << "/api/v1/playlists/{name}"
            << "/api/v1/playlists/zz" << QByteArray() << 404 << "unknown-playlist"
            << "zz";
        QTest::newRow("unknown job") << QByteArray("GET") << "/api/v1/jobs/{id}"
                                     << "/api/v1/jobs/999" << QByteArray() << 404 << "unknown-job"
                                     << "999";
        QTest::newRow("no such route") << QByteArray("GET") << ""
                                       << "/api/v1/nothing" << QByteArray() << 404 << "not-found"
                                       << "";
        QTest::newRow("held playlist unknown")
            << QByteArray("GET") << "/api/v1/signs/{name}/playlist"
            << "/api/v1/signs/gone/playlist" << QByteArray() << 404 << "no-playlist"
            << "gone";
        QTest::newRow("preview of nothing")
            << QByteArray("GET") << "/api/v1/signs/{name}/preview.gif"
            << "/api/v1/signs/gone/preview.gif" << QByteArray() << 404 << "no-playlist"
            << "gone";
        QTest::newRow("bad tick") << QByteArray("GET") << "/api/v1/signs/{name}/preview.png"
                                  << "/api/v1/signs/sign0/preview.png?tick=0" << QByteArray() << 400
                                  << "invalid"
                                  << "tick";
        QTest::newRow("notify without text")
            << QByteArray("POST") << "/api/v1/signs/{name}/notify"
            << "/api/v1/signs/sign0/notify" << QByteArray(R"({"seconds": 5})") << 400 << "invalid"
            << "text";
        QTest::newRow("notify bad speed") << QByteArray("POST") << "/api/v1/signs/{name}/notify"
                                          << "/api/v1/signs/sign0/notify"
                                          << QByteArray(R"({"text": "x", "speed": 256})") << 400 << "invalid"
                                          << "speed";
        QTest::newRow("notify not JSON")
            << QByteArray("POST") << "/api/v1/signs/{name}/notify"
            << "/api/v1/signs/sign0/notify" << QByteArray("{text") << 400 << "invalid"
            << "";
        QTest::newRow("notify offline") << QByteArray("POST") << "/api/v1/signs/{name}/notify"
                                        << "/api/v1/signs/gone/notify" << hello << 503 << "offline"
                                        << "gone";
        QTest::newRow("clock offline") << QByteArray("POST") << "/api/v1/signs/{name}/clock"
                                       << "/api/v1/signs/gone/clock" << QByteArray() << 503 << "offline"
                                       << "gone";
        QTest::newRow("restart offline") << QByteArray("POST") << "/api/v1/signs/{name}/restart"
                                         << "/api/v1/signs/gone/restart" << QByteArray() << 503 << "offline"
                                         << "gone";
        QTest::newRow("playlist offline")
            << QByteArray("PUT") << "/api/v1/signs/{name}/playlist"
            << "/api/v1/signs/gone/playlist" << playlistDocument({"x"}) << 503 << "offline"
            << "gone";
        // The playlist's own error, naming the message and the field.
        QByteArray badMode = playlistDocument({"un", "deux"});
        badMode.replace(badMode.lastIndexOf("\"D\""), 3, "\"?\"");
        QTest::newRow("playlist invalid") << QByteArray("PUT") << "/api/v1/signs/{name}/playlist"
                                          << "/api/v1/signs/sign0/playlist" << badMode << 400 << "invalid"
                                          << "message 1";
        QTest::newRow("schedule not a list")
            << QByteArray("PUT") << "/api/v1/schedule"
            << "/api/v1/schedule" << QByteArray(R"({"schedule": 3})") << 400 << "invalid"
            << "schedule";
        QTest::newRow("method") << QByteArray("DELETE") << ""
                                << "/api/v1/signs/sign0" << QByteArray() << 405 << "method"
                                << "";
    }
    void errors() {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        startService();
        const Answer a = call(method, route, path, body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.kind(), kind);
        QVERIFY2(a.errorText().contains(text), qPrintable(a.errorText()));
    }

    // A playlist put to a sign is written to it and verified, its job told; characters the sign
    // cannot show are warned of, and refused with strict; a second write while the first is under
    // way is refused as busy.
    void playlistWrittenToTheSign() {
        startService();
        signsim::SignEmulator& sign = setup->line(0);
        const Answer put = call("PUT", "/api/v1/signs/{name}/playlist", "/api/v1/signs/sign0/playlist",
                                playlistDocument({"Par la toile", "Ça marche"}));
        QCOMPARE(put.status, 202);
        QCOMPARE(put.json().value("warnings").toArray(), QJsonArray());
        const int id = put.json().value("job").toObject().value("id").toInt();
        QCOMPARE(jobEnd(id), QString("done"));
        const borv::PlaylistResult p =
            borv::playlistFromJson(playlistDocument({"Par la toile", "Ça marche"}));
        const QByteArray image = borv::imageFileBytes(p.playlist);
        QCOMPARE(sign.eeprom().left(image.size()), image);
        const QJsonObject state = call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign0").json();
        QCOMPARE(state.value("last_write").toObject().value("verified").toBool(), true);
        QCOMPARE(state.value("rule").toObject().value("manual").toBool(), true);
        QCOMPARE(state.value("playlist").toObject().value("messages").toInt(), 2);

        // A character no font of the sign has.
        const QByteArray unshown = playlistDocument({"Prix 5 \u20b9"});
        const Answer strict =
            call("PUT", "/api/v1/signs/{name}/playlist", "/api/v1/signs/sign1/playlist?strict=1", unshown);
        QCOMPARE(strict.status, 400);
        QCOMPARE(strict.kind(), QString("unshown"));
        const Answer warned =
            call("PUT", "/api/v1/signs/{name}/playlist", "/api/v1/signs/sign1/playlist", unshown);
        QCOMPARE(warned.status, 202);
        const QJsonArray warnings = warned.json().value("warnings").toArray();
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0].toObject().value("message").toInt(), 0);
        QCOMPARE(warnings[0].toObject().value("characters").toArray(), QJsonArray{"\u20b9"});
        jobEnd(warned.json().value("job").toObject().value("id").toInt());

        // Busy: a long playlist on a line at its real pace, and another while it is written.
        sign.setPaced(true);
        QStringList many;
        for (int i = 0; i < 60; ++i)
            many << QString("Message %1").arg(i);
        const Answer first = call("PUT", "/api/v1/signs/{name}/playlist", "/api/v1/signs/sign0/playlist",
                                  playlistDocument(many));
        QCOMPARE(first.status, 202);
        QTRY_VERIFY_WITH_TIMEOUT(service->sign("sign0")->writing, kSignWaitMs);
        const Answer second = call("PUT", "/api/v1/signs/{name}/playlist", "/api/v1/signs/sign0/playlist",
                                   playlistDocument({"x"}));
        QCOMPARE(second.status, 409);
        QCOMPARE(second.kind(), QString("busy"));

        // Its progress as it goes, in the job and the sign's state: the blocks written, then read
        // back, in steps of ten; nothing once it has ended.
        QList<QPair<QString, int>> steps;
        const QMetaObject::Connection watching =
            connect(service.get(), &Service::signChanged, this, [&](const QString& name) {
                const std::optional<borv::service::SignState> s = service->sign(name);
                if (name != "sign0" || !s || !s->writing) return;
                const QPair<QString, int> step{s->writePass, s->writePercent};
                if (steps.isEmpty() || steps.last() != step) steps << step;
            });
        const int firstId = first.json().value("job").toObject().value("id").toInt();
        const QString job = QString("/api/v1/jobs/%1").arg(firstId);
        QJsonObject progress;
        QTRY_VERIFY_WITH_TIMEOUT(
            (progress = call("GET", "/api/v1/jobs/{id}", job).json().value("progress").toObject(),
             progress.value("pass") == "verify"),
            kSignWaitMs);
        QVERIFY(progress.value("percent").toInt() % 10 == 0);
        QCOMPARE(call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign0")
                     .json()
                     .value("write_progress")
                     .toObject()
                     .value("pass"),
                 QJsonValue("verify"));
        QCOMPARE(jobEnd(firstId), QString("done"));
        disconnect(watching);
        QCOMPARE(call("GET", "/api/v1/jobs/{id}", job).json().value("progress"),
                 QJsonValue(QJsonValue::Null));
        QCOMPARE(call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign0").json().value("write_progress"),
                 QJsonValue(QJsonValue::Null));
        QVERIFY2(steps.size() >= 5, qPrintable(QString::number(steps.size())));
        for (qsizetype i = 1; i < steps.size(); ++i) {
            const bool later = steps[i].first == steps[i - 1].first ? steps[i].second > steps[i - 1].second
                                                                    : steps[i].first == "verify";
            QVERIFY2(later, qPrintable(QString("%1 %2 then %3 %4")
                                           .arg(steps[i - 1].first)
                                           .arg(steps[i - 1].second)
                                           .arg(steps[i].first)
                                           .arg(steps[i].second)));
        }
    }

    // The commands of a sign and of a group: a notification shown on the signs, the clock set, the
    // playlist restarted, each job done.
    void commands() {
        startService();
        const Answer clock = call("POST", "/api/v1/signs/{name}/clock", "/api/v1/signs/sign1/clock");
        QCOMPARE(clock.status, 202);
        QCOMPARE(jobEnd(clock.json().value("job").toObject().value("id").toInt()), QString("done"));
        QVERIFY(setup->line(1).clock().isValid());

        const int restarts = setup->line(0).restartCount();
        const Answer restart = call("POST", "/api/v1/signs/{name}/restart", "/api/v1/signs/sign0/restart");
        QCOMPARE(restart.status, 202);
        QCOMPARE(jobEnd(restart.json().value("job").toObject().value("id").toInt()), QString("done"));
        QVERIFY(setup->line(0).restartCount() > restarts);

        for (const char* command : {"clock", "restart"}) {
            const Answer a = call("POST", QString("/api/v1/groups/{group}/%1").arg(command),
                                  QString("/api/v1/groups/hall/%1").arg(command));
            QCOMPARE(a.status, 202);
            const QJsonArray jobs = a.json().value("jobs").toArray();
            QCOMPARE(jobs.size(), 2);
            for (const QJsonValue& job : jobs)
                QCOMPARE(jobEnd(job.toObject().value("id").toInt()), QString("done"));
        }

        const Answer put = call("PUT", "/api/v1/groups/{group}/playlist", "/api/v1/groups/hall/playlist",
                                playlistDocument({"Pour le hall"}));
        QCOMPARE(put.status, 202);
        const QByteArray image =
            borv::imageFileBytes(borv::playlistFromJson(playlistDocument({"Pour le hall"})).playlist);
        for (const QJsonValue& job : put.json().value("jobs").toArray())
            QCOMPARE(jobEnd(job.toObject().value("id").toInt()), QString("done"));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(setup->line(i).eeprom().left(image.size()), image);

        // Last: a write or a restart waits for a notification's end.
        const Answer notified = call("POST", "/api/v1/signs/{name}/notify", "/api/v1/signs/sign0/notify",
                                     R"({"text": "Fermeture 18 h", "seconds": 30, "speed": 9})");
        QCOMPARE(notified.status, 200);
        QTRY_COMPARE_WITH_TIMEOUT(setup->line(0).message().text, QByteArray("Fermeture 18 h"), kSignWaitMs);
        QCOMPARE(setup->line(0).message().p1, quint8(9)); // a message's speed, 0 to 255, as MQTT takes
        QCOMPARE(call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign0")
                     .json()
                     .value("notification")
                     .toObject()
                     .value("text")
                     .toString(),
                 QString("Fermeture 18 h"));

        const Answer group = call("POST", "/api/v1/groups/{group}/notify", "/api/v1/groups/hall/notify",
                                  R"({"text": "Tous", "seconds": 30, "mode": "F", "font": "5x7"})");
        QCOMPARE(group.status, 200);
        QCOMPARE(group.json().value("signs").toArray(), (QJsonArray{"sign0", "sign1"}));
        for (int i = 0; i < 2; ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(setup->line(i).message().text, QByteArray("Tous"), kSignWaitMs);
            QCOMPARE(setup->line(i).message().mode, 'F');
        }
    }

    // The schedule put is validated as the whole configuration, then written whole into its file,
    // which the service follows once loaded again; a playlist's file likewise.
    void scheduleAndPlaylistFiles() {
        startService();
        QSignalSpy written(server.get(), &ApiServer::configurationWritten);
        const QByteArray before = readFile(setup->configFile());
        const Answer bad =
            call("PUT", "/api/v1/schedule", "/api/v1/schedule",
                 R"({"schedule": [{"signs": ["sign0"], "playlist": "zz", "from": "08:00", "to": "09:00"}]})");
        QCOMPARE(bad.status, 400);
        QVERIFY2(bad.errorText().contains("schedule[0].playlist"), qPrintable(bad.errorText()));
        QCOMPARE(readFile(setup->configFile()), before);
        QCOMPARE(written.size(), 0);

        const QJsonArray rules{QJsonObject{{"groups", QJsonArray{"hall"}},
                                           {"playlist", "c"},
                                           {"days", QJsonArray{"sat", "sun"}},
                                           {"from", "19:30"},
                                           {"to", "08:30"}}};
        const Answer good = call("PUT", "/api/v1/schedule", "/api/v1/schedule",
                                 QJsonDocument(QJsonObject{{"schedule", rules}}).toJson());
        QCOMPARE(good.status, 200);
        QCOMPARE(written.size(), 1);
        const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(setup->configFile());
        QVERIFY2(loaded.ok(), qPrintable(loaded.errors.join('\n')));
        QCOMPARE(loaded.config.rules.size(), 1);
        QCOMPARE(loaded.config.rules[0].playlist, QString("c"));
        QCOMPARE(loaded.config.signs.size(), 3);
        QCOMPARE(call("GET", "/api/v1/schedule", "/api/v1/schedule").json().value("schedule").toArray(),
                 rules);

        const Answer playlist = call("PUT", "/api/v1/playlists/{name}", "/api/v1/playlists/b",
                                     playlistDocument({"Nouveau B", "Deux"}));
        QCOMPARE(playlist.status, 200);
        QCOMPARE(written.size(), 2);
        const borv::PlaylistResult onDisk = borv::readPlaylistJsonFile(setup->configFolder() + "/b.json");
        QCOMPARE(onDisk.playlist.messages.size(), 2);
        QCOMPARE(onDisk.playlist.messages[0].row.text, QString("Nouveau B"));
        QCOMPARE(
            call("PUT", "/api/v1/playlists/{name}", "/api/v1/playlists/zz", playlistDocument({"x"})).status,
            404);
    }

    // Each change of state as it happens, on one stream: the signs at once, then a notification's
    // sign and a command's job.
    void events() {
        startService();
        QNetworkRequest request(QUrl(base() + "/api/v1/events"));
        QNetworkReply* reply = client.get(request);
        QByteArray stream;
        connect(reply, &QNetworkReply::readyRead, this, [&] { stream += reply->readAll(); });
        QTRY_VERIFY_WITH_TIMEOUT(stream.count("event: sign\n") >= 3, kSignWaitMs);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/event-stream"));
        QVERIFY(call("POST", {}, "/api/v1/signs/sign1/notify", R"({"text": "En direct"})").status == 200);
        QTRY_VERIFY_WITH_TIMEOUT(stream.contains("\"text\":\"En direct\""), kSignWaitMs);
        const Answer clock = call("POST", {}, "/api/v1/signs/sign0/clock");
        const QByteArray id = QByteArray::number(clock.json().value("job").toObject().value("id").toInt());
        QTRY_VERIFY_WITH_TIMEOUT(
            stream.contains("event: job\ndata: {\"created\"") &&
                stream.contains(
                    "\"id\":" + id +
                    ",\"kind\":\"clock\",\"progress\":null,\"sign\":\"sign0\",\"state\":\"done\""),
            kSignWaitMs);
        // The stream is not held by the request's deadline, and other requests go on beside it.
        QCOMPARE(call("GET", {}, "/api/v1/signs").status, 200);
        reply->abort();
        reply->deleteLater();
        answers << QJsonObject{{"method", "GET"},
                               {"route", "/api/v1/events"},
                               {"status", 200},
                               {"type", "text/event-stream"},
                               {"body", QJsonValue::Null}};
    }

    // Without a token, another site's page is refused (it may post blind), and so is a host name
    // other than the loopback's (one that was made to resolve to it); scripts send neither.
    void otherOrigins_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::newRow("a script") << QByteArray("POST") << QByteArray("Host: 127.0.0.1\r\n") << 202;
        QTest::newRow("the page") << QByteArray("POST")
                                  << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:PORT\r\n")
                                  << 202;
        QTest::newRow("the page by name")
            << QByteArray("POST") << QByteArray("Host: localhost:PORT\r\nOrigin: http://localhost:PORT\r\n")
            << 202;
        QTest::newRow("another site")
            << QByteArray("POST") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: https://example.org\r\n")
            << 403;
        QTest::newRow("another port")
            << QByteArray("POST") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:9\r\n")
            << 403;
        QTest::newRow("a rebound name")
            << QByteArray("GET") << QByteArray("Host: example.org:PORT\r\n") << 403;
        QTest::newRow("IPv6 loopback") << QByteArray("GET") << QByteArray("Host: [::1]:PORT\r\n") << 200;
    }
    void otherOrigins() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        startService();
        headers.replace("PORT", QByteArray::number(server->port()));
        const QByteArray path = method == "GET" ? "/api/v1/signs" : "/api/v1/signs/sign0/clock";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(socket.waitForConnected(kSignWaitMs));
        socket.write(method + " " + path + " HTTP/1.1\r\n" + headers + "Content-Length: 0\r\n\r\n");
        // The whole answer: its head, and its body as its length says.
        const QByteArray got = readUntil(socket, [](const QByteArray& b) {
            const qsizetype end = b.indexOf("\r\n\r\n");
            const qsizetype at = b.indexOf("Content-Length: ");
            return end > 0 && at > 0 &&
                   b.size() >= end + 4 + b.mid(at + 16, b.indexOf('\r', at) - at - 16).toInt();
        });
        QVERIFY2(got.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), got.left(200).constData());
        if (status == 403) {
            const QJsonObject body = QJsonDocument::fromJson(got.mid(got.indexOf("\r\n\r\n") + 4)).object();
            QCOMPARE(body.value("error").toObject().value("kind").toString(), QString("forbidden"));
            answers << QJsonObject{
                {"method", QString(method)},
                {"route", method == "GET" ? "/api/v1/signs" : "/api/v1/signs/{name}/clock"},
                {"status", 403},
                {"type", "application/json"},
                {"body", body}};
        }
    }

    // With a token file, every API request carries the token; the file must not be world-readable;
    // off loopback there is no listening without one.
    void token() {
        auto folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath("token");
        writeFile(file, "s3cret-token-of-the-test\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        startService(QJsonObject{{"listen", "127.0.0.1:8734"}, {"token_file", file}});
        bearer.clear();
        const Answer none = call("GET", "/api/v1/signs", "/api/v1/signs");
        QCOMPARE(none.status, 401);
        QCOMPARE(none.kind(), QString("unauthorized"));
        QCOMPARE(call("GET", {}, "/api/v1/signs", {}, "Bearer s3cret-token-of-the-tesT").status, 401);
        QCOMPARE(call("GET", {}, "/api/v1/signs", {}, "Bearer s3cret-token-of-the-test-").status, 401);
        QCOMPARE(call("GET", {}, "/api/v1/signs", {}, "s3cret-token-of-the-test").status, 401);
        QCOMPARE(
            call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign0", {}, "Bearer s3cret-token-of-the-test")
                .status,
            200);
        // The events may carry it in their address, as a browser's EventSource sets no header.
        for (const auto& [query, opens] :
             {std::pair{"?token=s3cret-token-of-the-test", true}, std::pair{"?token=wrong", false}}) {
            QNetworkReply* events = client.get(QNetworkRequest(QUrl(base() + "/api/v1/events" + query)));
            QByteArray stream;
            connect(events, &QNetworkReply::readyRead, this, [&] { stream += events->readAll(); });
            if (opens) {
                QTRY_VERIFY_WITH_TIMEOUT(stream.contains("event: sign\n"), kSignWaitMs);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(events->isFinished(), kSignWaitMs);
                QCOMPARE(events->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
            }
            events->abort();
            events->deleteLater();
        }
        // The document and the page are open to all.
        QCOMPARE(call("GET", {}, "/api/v1/openapi.json").status, 200);
        QCOMPARE(call("GET", {}, "/").status, 200);

        // Read again at a reload; a world-readable one is refused and the old one kept.
        writeFile(file, "another-token-0123456789\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        borv::schedule::HttpConfig config{"127.0.0.1", server->port(), file};
        QCOMPARE(server->configure(config), QString());
        QCOMPARE(call("GET", {}, "/api/v1/signs", {}, "Bearer another-token-0123456789").status, 200);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QVERIFY(server->configure(config).contains("lisible par tous"));
        QCOMPARE(call("GET", {}, "/api/v1/signs", {}, "Bearer another-token-0123456789").status, 200);
        QVERIFY(!server->configure({"0.0.0.0", 0, {}}).isEmpty());
    }

    // The section as the configuration reads it.
    void httpSection_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("error"); // a part of it; empty: none
        QTest::newRow("default") << QByteArray("{}") << "127.0.0.1" << 8734 << "";
        QTest::newRow("other port") << QByteArray(R"({"listen": "127.0.0.1:9000"})") << "127.0.0.1" << 9000
                                    << "";
        QTest::newRow("IPv6 loopback") << QByteArray(R"({"listen": "[::1]:8000"})") << "::1" << 8000 << "";
        QTest::newRow("any, with a token")
            << QByteArray(R"({"listen": "0.0.0.0:80", "token_file": "jeton"})") << "0.0.0.0" << 80 << "";
        QTest::newRow("any, no token")
            << QByteArray(R"({"listen": "0.0.0.0:80"})") << "" << 0 << "http.token_file : une adresse autre";
        QTest::newRow("IPv6 any, no token")
            << QByteArray(R"({"listen": "[::]:80"})") << "" << 0 << "http.token_file";
        QTest::newRow("a name") << QByteArray(R"({"listen": "example.org:80"})") << "" << 0 << "http.listen";
        QTest::newRow("no port") << QByteArray(R"({"listen": "127.0.0.1"})") << "" << 0 << "http.listen";
        QTest::newRow("port 0") << QByteArray(R"({"listen": "127.0.0.1:0"})") << "" << 0 << "http.listen";
        QTest::newRow("octet") << QByteArray(R"({"listen": "127.0.0.300:80"})") << "" << 0 << "http.listen";
        QTest::newRow("unknown field") << QByteArray(R"({"port": 80})") << "" << 0 << "http.port";
        QTest::newRow("not an object") << QByteArray("3") << "" << 0 << "http";
    }
    void httpSection() {
        QFETCH(QByteArray, section);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, error);
        const QByteArray doc = R"({"format": "borvd-config", "version": 1,
            "signs": [{"name": "s", "port": "/dev/null", "default": "a"}],
            "playlists": {"a": "a.json"}, "http": )" +
                               section + "}";
        const borv::schedule::ServiceConfigResult r = borv::schedule::readServiceConfig(doc, "/tmp");
        if (error.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
            QCOMPARE(r.config.http.host, host);
            QCOMPARE(int(r.config.http.port), port);
        } else {
            QVERIFY(!r.ok());
            QVERIFY2(r.errors.join('\n').contains(error), qPrintable(r.errors.join('\n')));
        }
    }

    // Bounds: a body over 1 MB answered 413 from its headers alone, before it is sent; a client
    // that sends its headers slowly dropped at its deadline while others are answered; an idle
    // connection dropped; past the cap, a new connection refused.
    void bounds() {
        startService();
        {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, server->port());
            QVERIFY(socket.waitForConnected(kSignWaitMs));
            socket.write("PUT /api/v1/playlists/a HTTP/1.1\r\nHost: x\r\nContent-Length: 1048577\r\n\r\n{");
            const QByteArray got =
                readUntil(socket, [](const QByteArray& b) { return b.contains("\r\n\r\n"); });
            QVERIFY2(got.startsWith("HTTP/1.1 413 "), got.toPercentEncoding(" :/{}\"").constData());
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kSignWaitMs);
        }
        // Through the client, a whole body just over the limit; one at it is read.
        QByteArray big = playlistDocument({"x"});
        big.insert(big.size() - 2, QByteArray(1024 * 1024 - big.size(), ' '));
        QCOMPARE(big.size(), 1024 * 1024);
        QCOMPARE(call("PUT", {}, "/api/v1/playlists/a", big).status, 200);
        big.insert(10, ' ');
        const Answer over = call("PUT", "/api/v1/playlists/{name}", "/api/v1/playlists/a", big);
        QCOMPARE(over.status, 413);
        QCOMPARE(over.kind(), QString("too-large"));

        // A server of short deadlines beside the first, on the same service.
        HttpLimits limits;
        limits.requestMs = 1500;
        limits.idleMs = 2500;
        server = std::make_unique<ApiServer>(*service, setup->configFile(), limits);
        QCOMPARE(server->configure({"127.0.0.1", 0, {}}), QString());
        QTcpSocket slow, idle;
        QElapsedTimer timer; // before the connections: the idle deadline starts with them
        timer.start();
        slow.connectToHost(QHostAddress::LocalHost, server->port());
        idle.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(slow.waitForConnected(kSignWaitMs) && idle.waitForConnected(kSignWaitMs));
        slow.write("GET /api/v1/signs HTTP/1.1\r\nHo");
        QVERIFY(slow.waitForBytesWritten(kSignWaitMs));
        // Meanwhile, others are answered at once.
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer one;
            one.start();
            QCOMPARE(call("GET", {}, "/api/v1/signs").status, 200);
            QVERIFY2(one.elapsed() < 1000, qPrintable(QString::number(one.elapsed())));
        }
        QSignalSpy slowGone(&slow, &QTcpSocket::disconnected);
        QVERIFY(slow.state() == QAbstractSocket::UnconnectedState || slowGone.wait(kSignWaitMs));
        // Timers of this length may fire 5 % early.
        QVERIFY2(timer.elapsed() >= 1350, qPrintable(QString::number(timer.elapsed())));
        QSignalSpy idleGone(&idle, &QTcpSocket::disconnected);
        QVERIFY(idle.state() == QAbstractSocket::UnconnectedState || idleGone.wait(kSignWaitMs));
        QVERIFY2(timer.elapsed() >= 2250, qPrintable(QString::number(timer.elapsed())));

        // The cap: three held, the fourth refused (on a server of its own, with no other client).
        HttpLimits capped;
        capped.maxConnections = 3;
        server = std::make_unique<ApiServer>(*service, setup->configFile(), capped);
        QCOMPARE(server->configure({"127.0.0.1", 0, {}}), QString());
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, server->port());
            QVERIFY(held.back()->waitForConnected(kSignWaitMs));
        }
        QTRY_COMPARE_WITH_TIMEOUT(serverConnections(), 3, kSignWaitMs);
        QTcpSocket refused;
        refused.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(refused.waitForConnected(kSignWaitMs));
        const QByteArray got = readUntil(refused, [](const QByteArray& b) { return b.contains("\r\n\r\n"); });
        QVERIFY2(got.startsWith("HTTP/1.1 503 "), got.constData());
    }

    // The editor's document checked without a write: the same warnings as PUT's, the memory the
    // window's meter shows, for its own type or the one asked; refused as PUT refuses it; nothing
    // written anywhere. Its animation, and a configured playlist's, are the core's.
    void editedDocumentChecked() {
        startService();
        const QByteArray configBefore = readFile(setup->configFile());
        const QByteArray aBefore = readFile(setup->configFolder() + "/a.json");
        const QByteArray eepromBefore = setup->line(0).eeprom();
        QSignalSpy written(server.get(), &ApiServer::configurationWritten);
        QSignalSpy jobs(service.get(), &Service::jobChanged);

        struct Case {
            const char* query;
            QStringList texts;
            const char* eeprom;
            int type;
        };
        const Case cases[] = {
            {"", {"Bonjour", "Prix 5 \u20b9", "Fin"}, "24C64", 0},
            {"?eeprom=24C256", {"Bonjour", "Prix 5 \u20b9", "Fin"}, "24C256", 2},
            {"?eeprom=24C128", {"Rien à dire"}, "24C128", 1},
        };
        for (const Case& c : cases) {
            const Answer a =
                call("POST", "/api/v1/check", QString("/api/v1/check") + c.query, playlistDocument(c.texts));
            QCOMPARE(a.status, 200);
            const QJsonObject answer = a.json();
            QCOMPARE(answer.value("eeprom").toString(), QString(c.eeprom));
            const QJsonObject memory = answer.value("memory").toObject();
            const qsizetype n = c.texts.size();
            QCOMPARE(memory.value("messages").toInt(), n);
            QCOMPARE(memory.value("bytes").toInt(), int((n + 1) * borv::kEepromBlockSize));
            QCOMPARE(memory.value("capacity").toInt(), int(borv::eepromCapacity(c.type)));
            QCOMPARE(memory.value("percent").toInt(), borv::eepromFillPercent(n, c.type));
            // The same warnings as a write of it would give.
            QJsonArray expected;
            for (const borv::UnshownMessage& m :
                 borv::unshownMessages(borv::playlistFromJson(playlistDocument(c.texts)).playlist))
                expected << QJsonObject{{"message", m.number},
                                        {"characters", QJsonArray::fromStringList(m.characters)},
                                        {"font", borv::fontName(m.font)}};
            QCOMPARE(answer.value("warnings").toArray(), expected);
        }
        QCOMPARE(call("POST", "/api/v1/check", "/api/v1/check", playlistDocument({"Prix 5 \u20b9"}))
                     .json()
                     .value("warnings")
                     .toArray()
                     .first()
                     .toObject()
                     .value("characters")
                     .toArray(),
                 QJsonArray{"\u20b9"});

        // Refused: the message and the field named, or the type.
        QByteArray badSpeed = playlistDocument({"un", "deux"});
        badSpeed.replace(badSpeed.lastIndexOf("\"speed\": 3"), 10, "\"speed\": 300");
        const Answer bad = call("POST", "/api/v1/check", "/api/v1/check", badSpeed);
        QCOMPARE(bad.status, 400);
        QCOMPARE(bad.kind(), QString("invalid"));
        QVERIFY2(bad.errorText().contains("message 1") && bad.errorText().contains("speed"),
                 qPrintable(bad.errorText()));
        const Answer badType =
            call("POST", "/api/v1/check", "/api/v1/check?eeprom=24C512", playlistDocument({"x"}));
        QCOMPARE(badType.status, 400);
        QCOMPARE(badType.json().value("error").toObject().value("field").toString(), QString("eeprom"));
        QCOMPARE(call("POST", "/api/v1/check", "/api/v1/check", "{\"format\": ").status, 400);
        // More messages than the type holds: refused for its own type, read for a larger one.
        QStringList many;
        for (int i = 0; i < borv::maxMessages(0) + 1; ++i)
            many << QString::number(i);
        QCOMPARE(call("POST", "/api/v1/check", "/api/v1/check", playlistDocument(many)).status, 400);
        QCOMPARE(call("POST", "/api/v1/check", "/api/v1/check?eeprom=24C128", playlistDocument(many)).status,
                 200);
        QCOMPARE(call("GET", {}, "/api/v1/check").status, 405);

        // The edited document's animation, and the one of a playlist of the configuration: the
        // same document gives the same picture.
        const Answer held = call("GET", "/api/v1/playlists/{name}", "/api/v1/playlists/b");
        const Answer fromFile =
            call("GET", "/api/v1/playlists/{name}/preview.gif", "/api/v1/playlists/b/preview.gif");
        QCOMPARE(fromFile.status, 200);
        QCOMPARE(fromFile.type, QByteArray("image/gif"));
        QVERIFY(fromFile.body.startsWith("GIF89a"));
        const Answer fromDocument = call("POST", "/api/v1/preview.gif", "/api/v1/preview.gif", held.body);
        QCOMPARE(fromDocument.status, 200);
        QCOMPARE(fromDocument.body, fromFile.body);
        const Answer edited = call("POST", "/api/v1/preview.gif", "/api/v1/preview.gif?scale=2",
                                   playlistDocument({"Autre chose"}));
        QVERIFY(edited.body.startsWith("GIF89a"));
        QVERIFY(edited.body != fromFile.body);
        const Answer unknown =
            call("GET", "/api/v1/playlists/{name}/preview.gif", "/api/v1/playlists/zz/preview.gif");
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.kind(), QString("unknown-playlist"));
        QCOMPARE(call("POST", "/api/v1/preview.gif", "/api/v1/preview.gif", badSpeed).status, 400);

        QCOMPARE(readFile(setup->configFile()), configBefore);
        QCOMPARE(readFile(setup->configFolder() + "/a.json"), aBefore);
        QCOMPARE(setup->line(0).eeprom(), eepromBefore);
        QCOMPARE(written.size(), 0);
        QCOMPARE(jobs.size(), 0);
    }

    // A frame far into the playlist takes a while: the server answers others meanwhile, many
    // readers of the same frame share one making, and past a bound a new picture is refused
    // rather than queued behind the others.
    void picturesMadeOffTheServer() {
        startService();
        const auto frame = [&](qint64 tick) {
            return client.get(
                QNetworkRequest(QUrl(base() + QString("/api/v1/signs/sign0/preview.png?tick=%1").arg(tick))));
        };
        constexpr qint64 far = 3'000'000;
        QElapsedTimer took;
        took.start();
        QNetworkReply* slow = frame(far);
        int answered = 0;
        while (!slow->isFinished() && answered < 5) {
            QCOMPARE(call("GET", "/api/v1/signs", "/api/v1/signs").status, 200);
            ++answered;
        }
        QVERIFY2(answered >= 5, "the state waited for the picture");
        QTRY_VERIFY_WITH_TIMEOUT(slow->isFinished(), 4 * kSignWaitMs);
        QCOMPARE(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(!QImage::fromData(slow->readAll(), "PNG").isNull());
        slow->deleteLater();
        // A reader waits for its picture past the idle limit: a server whose limit is shorter than
        // the frame takes, on the same service.
        {
            HttpLimits limits;
            limits.idleMs = int(std::max<qint64>(took.elapsed() / 4, 20));
            ApiServer impatient(*service, setup->configFile(), limits);
            QCOMPARE(impatient.configure({"127.0.0.1", 0, {}}), QString());
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, impatient.port());
            QVERIFY(socket.waitForConnected(kSignWaitMs));
            QElapsedTimer waited;
            waited.start();
            socket.write(
                QString("GET /api/v1/signs/sign0/preview.png?tick=%1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                    .arg(far + 1)
                    .toLatin1());
            const QByteArray got = readUntil(socket, [](const QByteArray& b) { return b.contains("IEND"); });
            QVERIFY2(got.startsWith("HTTP/1.1 200"), got.left(80).constData());
            QVERIFY2(waited.elapsed() > limits.idleMs, qPrintable(QString::number(waited.elapsed())));
            // Answered, the connection is idle again: dropped at the limit.
            QSignalSpy gone(&socket, &QTcpSocket::disconnected);
            QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || gone.wait(kSignWaitMs));
        }
        // Frames of about a second each for the bound, however fast this build draws them (a
        // sanitizer's is many times slower): long beside a request, short beside the idle limit.
        const qint64 ahead =
            std::clamp<qint64>(far * 1000 / std::max<qint64>(took.elapsed(), 1), far / 50, 4 * far);

        // Up to the bound, each on its own connection, seen by the server before the next is sent.
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        const auto ask = [&](qint64 tick) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, server->port());
            [&] { QVERIFY(socket->waitForConnected(kSignWaitMs)); }();
            socket->write(QString("GET /api/v1/signs/sign0/preview.png?tick=%1 HTTP/1.1\r\nHost: "
                                  "127.0.0.1\r\nConnection: close\r\n\r\n")
                              .arg(tick)
                              .toLatin1());
            socket->flush();
            QCOMPARE(call("GET", "/api/v1/signs/{name}", "/api/v1/signs/sign1").status, 200);
            sockets.push_back(std::move(socket));
        };
        for (int i = 0; i < 8; ++i)
            ask(ahead + i);
        ask(ahead); // the same as one in the making: it waits for it
        const Answer refused = call("GET", "/api/v1/signs/{name}/preview.png",
                                    QString("/api/v1/signs/sign0/preview.png?tick=%1").arg(ahead + 100));
        QCOMPARE(refused.status, 503);
        QCOMPARE(refused.kind(), QString("overloaded"));
        // (long under a sanitizer: nine frames far ahead on a few workers)
        QElapsedTimer made;
        made.start();
        for (auto& socket : sockets) {
            QByteArray got;
            while (!got.contains("\x89PNG") && made.elapsed() < 8 * kSignWaitMs &&
                   (socket->state() == QAbstractSocket::ConnectedState || socket->bytesAvailable()))
                got += readUntil(*socket, [&](const QByteArray& b) { return (got + b).contains("\x89PNG"); });
            QVERIFY2(got.startsWith("HTTP/1.1 200"), got.left(80).constData());
        }
        // Made and sent: a new one is taken again.
        QCOMPARE(
            call("GET", "/api/v1/signs/{name}/preview.png", "/api/v1/signs/sign0/preview.png?tick=3").status,
            200);
    }

    // A member's value replaced in the bytes, everything around it kept: strings holding quotes,
    // braces and the key itself, the key in an inner object, given twice, absent; the new value laid
    // out as the member's line is indented.
    void memberReplacedInPlace_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        const QByteArray rule = "[{\"to\": \"09:00\", \"from\": \"08:00\"}]";
        QTest::newRow("between others, blank lines kept")
            << QByteArray("{\n  \"b\": 1,\n\n  \"schedule\":   [1, 2],\n\n  \"a\": {\"x\": [ ]}\n}\n") << rule
            << QByteArray("{\n  \"b\": 1,\n\n  \"schedule\":   [\n    {\n      \"from\": \"08:00\",\n"
                          "      \"to\": \"09:00\"\n    }\n  ],\n\n  \"a\": {\"x\": [ ]}\n}\n");
        QTest::newRow("strings that look like it")
            << QByteArray("{\"n\": \"say \\\"schedule\\\": [ } \\\\\", \"m\": [\"schedule\", \"{\"], "
                          "\"schedule\": null}")
            << QByteArray("[]")
            << QByteArray("{\"n\": \"say \\\"schedule\\\": [ } \\\\\", \"m\": [\"schedule\", \"{\"], "
                          "\"schedule\": []}");
        QTest::newRow("inner key left alone")
            << QByteArray("{\n\t\"http\": {\"schedule\": 1},\n\t\"schedule\": []\n}") << QByteArray("[7]")
            << QByteArray("{\n\t\"http\": {\"schedule\": 1},\n\t\"schedule\": [\n\t\t7\n\t]\n}");
        QTest::newRow("escaped key, twice: the last")
            << QByteArray("{\"schedule\": 1, \"sched\\u0075le\": 2}") << QByteArray("[3]")
            << QByteArray("{\"schedule\": 1, \"sched\\u0075le\": [3]}");
        QTest::newRow("absent, on lines") << QByteArray("{\n    \"a\": 1\n}\n") << QByteArray("[]")
                                          << QByteArray("{\n    \"a\": 1,\n    \"schedule\": []\n}\n");
        QTest::newRow("absent, on one line")
            << QByteArray("{\"a\": 1}") << QByteArray("[1]") << QByteArray("{\"a\": 1, \"schedule\": [1]}");
        QTest::newRow("empty object")
            << QByteArray("{ }") << QByteArray("[1]") << QByteArray("{ \"schedule\": [1]}");
        QTest::newRow("not an object") << QByteArray("[1]") << QByteArray("[]") << QByteArray();
        QTest::newRow("cut short") << QByteArray("{\"schedule\": [1, ") << QByteArray("[]") << QByteArray();
        QTest::newRow("unterminated string")
            << QByteArray("{\"a\": \"x\\\"}") << QByteArray("[]") << QByteArray();
        QTest::newRow("nested beyond the reader's bound")
            << "{\"a\": " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}" << QByteArray("[]")
            << QByteArray();
        QTest::newRow("trailing bytes") << QByteArray("{\"a\": 1} x") << QByteArray("[]") << QByteArray();
    }
    void memberReplacedInPlace() {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonValue v = QJsonDocument::fromJson("[" + value + "]").array().first();
        const std::optional<QByteArray> got = borv::service::replaceTopMember(document, "schedule", v);
        if (expected.isEmpty()) {
            QVERIFY(!got);
            return;
        }
        QVERIFY(got);
        QCOMPARE(*got, expected);
        QCOMPARE(QJsonDocument::fromJson(*got).object().value("schedule"), v);
    }

    // A configuration laid out by hand: a schedule put through the API changes that member only,
    // the keys' order, blank lines and spacing of the rest kept byte for byte.
    void scheduleKeepsTheFilesLayout() {
        startService();
        const QJsonObject loaded = QJsonDocument::fromJson(readFile(setup->configFile())).object();
        const QByteArray head =
            "{\n   \"version\": 1,\n   \"format\":   \"borvd-config\",\n\n   \"signs\": " +
            QJsonDocument(loaded.value("signs").toArray()).toJson(QJsonDocument::Compact) +
            ",\n\n   \"schedule\": ";
        const QByteArray tail =
            ",\n   \"playlists\": {\"c\": \"c.json\",  \"b\": \"b.json\", \"a\": \"a.json\"},\n"
            "   \"http\": " +
            QJsonDocument(loaded.value("http").toObject()).toJson(QJsonDocument::Compact) + "\n}\n\n";
        writeFile(setup->configFile(), head + "[ ]" + tail);
        QVERIFY(borv::schedule::loadServiceConfig(setup->configFile()).ok());

        const QByteArray rules =
            R"({"schedule": [{"signs": ["sign0"], "playlist": "c", "from": "19:30", "to": "08:30"}]})";
        QCOMPARE(call("PUT", "/api/v1/schedule", "/api/v1/schedule", rules).status, 200);
        QCOMPARE(readFile(setup->configFile()), head +
                                                    "[\n"
                                                    "      {\n"
                                                    "         \"from\": \"19:30\",\n"
                                                    "         \"playlist\": \"c\",\n"
                                                    "         \"signs\": [\n"
                                                    "            \"sign0\"\n"
                                                    "         ],\n"
                                                    "         \"to\": \"08:30\"\n"
                                                    "      }\n"
                                                    "   ]" +
                                                    tail);
        const borv::schedule::LoadedService reread = borv::schedule::loadServiceConfig(setup->configFile());
        QVERIFY2(reread.ok(), qPrintable(reread.errors.join('\n')));
        QCOMPARE(reread.config.rules.size(), 1);
        QCOMPARE(reread.config.rules[0].playlist, QString("c"));

        // Refused: not a byte changes. Emptied: the empty list in its place.
        const QByteArray written = readFile(setup->configFile());
        QCOMPARE(
            call("PUT", "/api/v1/schedule", "/api/v1/schedule",
                 R"({"schedule": [{"signs": ["nobody"], "playlist": "c", "from": "1:00", "to": "2:00"}]})")
                .status,
            400);
        QCOMPARE(readFile(setup->configFile()), written);
        QCOMPARE(call("PUT", "/api/v1/schedule", "/api/v1/schedule", R"({"schedule": []})").status, 200);
        QCOMPARE(readFile(setup->configFile()), head + "[]" + tail);
    }

    // Last: every answer of the tests above against the document, and every route of the document
    // answered.
    void answersMatchTheDocument() {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
        // Qt 6.4's QProcess trips ThreadSanitizer's fork handling; the other builds run the check.
        QSKIP("QProcess under ThreadSanitizer");
#endif
#endif
        QTemporaryDir dir;
        const QString file = dir.filePath("answers.json");
        writeFile(file, QJsonDocument(answers).toJson());
        QProcess check;
        check.start("python3", {BORV_OPENAPI_CHECK, BORV_OPENAPI, file});
        QVERIFY(check.waitForFinished(60000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
        QVERIFY(answers.size() > 40);
    }

private:
    int serverConnections() const {
        const auto* listener = server->findChild<borv::service::HttpListener*>();
        return listener ? listener->connections() : -1;
    }
};

QTEST_MAIN(ApiTest)
#include "tst_api.moc"
