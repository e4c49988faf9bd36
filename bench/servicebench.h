#pragma once
// What the service's benches share: a one-message playlist file, and the built borvd (or mosquitto)
// started with its stderr in a log file of the run's own.
#include <fcntl.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

inline QByteArray playlistJson(const QString& text) {
    const QJsonObject message{{"text", text}, {"mode", "D"},    {"speed", 3},
                              {"passes", 1},  {"duration", 15}, {"font", "8x8"}};
    return QJsonDocument(QJsonObject{{"format", "borvqt-playlist"},
                                     {"version", 1},
                                     {"eeprom", "24C64"},
                                     {"messages", QJsonArray{message}}})
        .toJson();
}

inline bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// args[0] is the program; its stderr goes to `log`. -1 when it could not be started.
inline pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls a forked copy of a threaded process may make.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) ::dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}
