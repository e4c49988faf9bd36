#include "core/schedule/serviceconfig.h"

#include "core/playlist/textplaylist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

namespace borv::schedule {

namespace {

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ServiceConfig)
};

constexpr std::array<const char*, 7> kDayNames{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

QString quoted(const QString& text) {
    return QStringLiteral("« %1 »").arg(text);
}

QString shown(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return quoted(value.toString());
    case QJsonValue::Double:
        return QString::number(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return Texts::tr("un tableau");
    case QJsonValue::Object:
        return Texts::tr("un objet");
    default:
        return QStringLiteral("null");
    }
}

QString member(const QString& path, const QString& key) {
    return path.isEmpty() ? key : path + '.' + key;
}

QString element(const QString& path, qsizetype index) {
    return QStringLiteral("%1[%2]").arg(path).arg(index);
}

// Names people type in commands and scripts: ASCII letters, digits and '-'.
bool isName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]+$"));
    return pattern.match(name).hasMatch();
}

// A playlist's file: a relative name that stays within the configuration's folder.
bool isInsideFolder(const QString& file) {
    if (file.isEmpty() || QDir::isAbsolutePath(file) || file.startsWith('/') || file.startsWith('\\'))
        return false;
    if (file.size() >= 2 && file[1] == ':') return false; // a drive, wherever it is read
    const QString clean = QDir::cleanPath(QString(file).replace('\\', '/'));
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../")) &&
           clean != QLatin1String(".");
}

std::optional<QDate> isoDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(text).hasMatch()) return {};
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return {};
    return date;
}

// "HH:MM" or "HH:MM:SS" as seconds since midnight.
std::optional<int> timeOfDay(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return {};
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.hasCaptured(3) ? match.captured(3).toInt() : 0;
    if (hours > 23 || minutes > 59 || seconds > 59) return {};
    return hours * 3600 + minutes * 60 + seconds;
}

std::optional<std::pair<QString, quint16>> listenAddress(const QString& text) {
    static const QRegularExpression v4(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3}):\\d{1,5}$"));
    const QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.port() < 1 || !url.path().isEmpty() || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        return {};
    if (text.startsWith('[')) return std::pair{url.host(), quint16(url.port())};
    const QRegularExpressionMatch match = v4.match(text);
    if (!match.hasMatch()) return {};
    for (int i = 1; i <= 4; ++i)
        if (match.captured(i).toInt() > 255) return {};
    return std::pair{url.host(), quint16(url.port())};
}

} // namespace

bool isLoopbackAddress(const QString& host) {
    return host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1");
}

namespace {

class Reader {
public:
    QStringList errors;
    // What the references are checked against: every name the document gives, even one refused for
    // another reason, so that one mistake gives one error. Without the list, no reference is checked.
    std::optional<QSet<QString>> playlistNames;
    std::optional<QSet<QString>> signNames;
    QSet<QString> groupNames;

    void checkPlaylist(const QString& at, const QString& name) {
        if (playlistNames && !playlistNames->contains(name))
            fail(at, Texts::tr("playlist %1 inconnue").arg(quoted(name)));
    }

    void fail(const QString& path, const QString& reason) {
        errors << Texts::tr("%1 : %2").arg(path, reason);
    }

    // Refuses the keys an object may not have; true when it is an object.
    bool object(const QJsonValue& value, const QString& path, const QStringList& keys) {
        if (!value.isObject()) {
            fail(path, Texts::tr("objet { … } attendu, pas %1").arg(shown(value)));
            return false;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!keys.contains(it.key())) fail(member(path, it.key()), Texts::tr("champ inconnu"));
        return true;
    }

    std::optional<QString> string(const QJsonObject& object, const QString& path, const QString& key,
                                  bool required) {
        const QString at = member(path, key);
        if (!object.contains(key)) {
            if (required) fail(at, Texts::tr("champ manquant"));
            return {};
        }
        return string(object.value(key), at);
    }

    std::optional<QString> string(const QJsonValue& value, const QString& at) {
        if (!value.isString()) {
            fail(at, Texts::tr("chaîne de caractères attendue, pas %1").arg(shown(value)));
            return {};
        }
        if (value.toString().isEmpty()) {
            fail(at, Texts::tr("chaîne vide"));
            return {};
        }
        return value.toString();
    }

    // A list of non-empty strings, each once; nullopt when it is absent or refused.
    std::optional<QStringList> strings(const QJsonObject& object, const QString& path, const QString& key) {
        if (!object.contains(key)) return {};
        const QString at = member(path, key);
        const QJsonValue value = object.value(key);
        if (!value.isArray()) {
            fail(at, Texts::tr("tableau [ … ] attendu, pas %1").arg(shown(value)));
            return {};
        }
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            fail(at, Texts::tr("liste vide"));
            return {};
        }
        QStringList list;
        bool good = true;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const std::optional<QString> item = string(array.at(i), element(at, i));
            if (!item) {
                good = false;
            } else if (list.contains(*item)) {
                fail(element(at, i), Texts::tr("%1 en double").arg(quoted(*item)));
                good = false;
            } else {
                list << *item;
            }
        }
        if (!good) return {};
        return list;
    }

    void header(const QJsonObject& document) {
        if (!document.contains("format")) {
            fail("format", Texts::tr("champ manquant"));
        } else if (document.value("format") != QLatin1String(kServiceConfigFormat)) {
            fail("format",
                 Texts::tr("%1 attendu, pas %2")
                     .arg(quoted(QLatin1String(kServiceConfigFormat)), shown(document.value("format"))));
        }
        if (!document.contains("version")) {
            fail("version", Texts::tr("champ manquant"));
        } else if (document.value("version") != QJsonValue(kServiceConfigVersion)) {
            fail("version", Texts::tr("version %1 inconnue, celle-ci lit la version %2")
                                .arg(shown(document.value("version")))
                                .arg(kServiceConfigVersion));
        }
    }

    QMap<QString, QString> playlists(const QJsonObject& document) {
        QMap<QString, QString> map;
        if (!document.contains("playlists")) {
            fail("playlists", Texts::tr("champ manquant"));
            return map;
        }
        const QJsonValue value = document.value("playlists");
        if (!value.isObject()) {
            fail("playlists", Texts::tr("objet { … } attendu, pas %1").arg(shown(value)));
            return map;
        }
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) fail("playlists", Texts::tr("aucune playlist"));
        const QStringList keys = object.keys();
        playlistNames = QSet<QString>(keys.begin(), keys.end());
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString at = member("playlists", it.key());
            if (!isName(it.key())) {
                fail(at, Texts::tr("nom %1 incorrect (lettres, chiffres et « - »)").arg(quoted(it.key())));
                continue;
            }
            const std::optional<QString> file = string(it.value(), at);
            if (!file) continue;
            if (!isInsideFolder(*file)) {
                fail(at, Texts::tr("%1 n'est pas un nom de fichier relatif au dossier de la configuration")
                             .arg(quoted(*file)));
                continue;
            }
            map.insert(it.key(), *file);
        }
        return map;
    }

    QList<SignConfig> signs(const QJsonObject& document) {
        QList<SignConfig> list;
        if (!document.contains("signs")) {
            fail("signs", Texts::tr("champ manquant"));
            return list;
        }
        const QJsonValue value = document.value("signs");
        if (!value.isArray()) {
            fail("signs", Texts::tr("tableau [ … ] attendu, pas %1").arg(shown(value)));
            return list;
        }
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) fail("signs", Texts::tr("aucune enseigne"));
        signNames.emplace();
        QHash<QString, qsizetype> taken;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString path = element("signs", i);
            if (!object(array.at(i), path, {"name", "port", "eeprom", "groups", "timezone", "default"}))
                continue;
            const QJsonObject sign = array.at(i).toObject();
            SignConfig config;
            if (const std::optional<QString> name = string(sign, path, "name", true)) {
                if (!isName(*name)) {
                    fail(member(path, "name"),
                         Texts::tr("nom %1 incorrect (lettres, chiffres et « - »)").arg(quoted(*name)));
                } else if (taken.contains(*name)) {
                    fail(member(path, "name"), Texts::tr("nom %1 déjà pris par signs[%2]")
                                                   .arg(quoted(*name))
                                                   .arg(taken.value(*name)));
                } else {
                    taken.insert(*name, i);
                }
                config.sign.name = *name;
                signNames->insert(*name);
            }
            if (const std::optional<QString> port = string(sign, path, "port", true)) config.port = *port;
            if (const std::optional<QString> eeprom = string(sign, path, "eeprom", false)) {
                config.eepromType = eepromTypeFromName(*eeprom);
                if (config.eepromType < 0)
                    fail(member(path, "eeprom"),
                         Texts::tr("type %1 inconnu (%2)")
                             .arg(quoted(*eeprom),
                                  eepromTypeName(0) + ", " + eepromTypeName(1) + ", " + eepromTypeName(2)));
            }
            if (const std::optional<QStringList> groups = strings(sign, path, "groups")) {
                for (qsizetype g = 0; g < groups->size(); ++g)
                    if (!isName(groups->at(g)))
                        fail(element(member(path, "groups"), g),
                             Texts::tr("nom %1 incorrect (lettres, chiffres et « - »)")
                                 .arg(quoted(groups->at(g))));
                config.sign.groups = *groups;
            }
            if (sign.value("groups").isArray())
                for (const QJsonValue& group : sign.value("groups").toArray())
                    groupNames.insert(group.toString());
            if (const std::optional<QString> zone = string(sign, path, "timezone", false)) {
                const QTimeZone timeZone(zone->toUtf8());
                if (!timeZone.isValid())
                    fail(member(path, "timezone"),
                         Texts::tr("fuseau horaire %1 inconnu (un nom IANA comme « Europe/Paris »)")
                             .arg(quoted(*zone)));
                else
                    config.sign.zone = timeZone;
            }
            if (const std::optional<QString> playlist = string(sign, path, "default", true)) {
                checkPlaylist(member(path, "default"), *playlist);
                config.sign.defaultPlaylist = *playlist;
            }
            list << config;
        }
        return list;
    }

    void days(const QJsonObject& object, const QString& path, Rule& rule) {
        const std::optional<QStringList> names = strings(object, path, "days");
        if (!names) return;
        for (qsizetype i = 0; i < names->size(); ++i) {
            const auto day = std::find_if(kDayNames.begin(), kDayNames.end(), [&](const char* name) {
                return names->at(i) == QLatin1String(name);
            });
            if (day == kDayNames.end())
                fail(element(member(path, "days"), i),
                     Texts::tr("jour %1 inconnu (mon, tue, wed, thu, fri, sat ou sun)")
                         .arg(quoted(names->at(i))));
            else
                rule.days << int(day - kDayNames.begin()) + 1;
        }
        std::sort(rule.days.begin(), rule.days.end());
    }

    std::optional<int> time(const QJsonObject& object, const QString& path, const QString& key) {
        const std::optional<QString> text = string(object, path, key, false);
        if (!text) return {};
        const std::optional<int> seconds = timeOfDay(*text);
        if (!seconds)
            fail(member(path, key),
                 Texts::tr("heure %1 incorrecte (« HH:MM » ou « HH:MM:SS », de 00:00 à 23:59:59)")
                     .arg(quoted(*text)));
        return seconds;
    }

    std::optional<QDate> date(const QJsonValue& value, const QString& at) {
        const std::optional<QString> text = string(value, at);
        if (!text) return {};
        const std::optional<QDate> date = isoDate(*text);
        if (!date) fail(at, Texts::tr("date %1 incorrecte (« AAAA-MM-JJ »)").arg(quoted(*text)));
        return date;
    }

    void dates(const QJsonObject& object, const QString& path, Rule& rule) {
        if (!object.contains("dates")) return;
        const QString at = member(path, "dates");
        const QJsonValue value = object.value("dates");
        if (value.isArray()) {
            const QJsonArray array = value.toArray();
            if (array.isEmpty()) fail(at, Texts::tr("liste vide"));
            for (qsizetype i = 0; i < array.size(); ++i) {
                const std::optional<QDate> day = date(array.at(i), element(at, i));
                if (!day) continue;
                if (rule.dates.contains(*day))
                    fail(element(at, i), Texts::tr("%1 en double").arg(quoted(array.at(i).toString())));
                else
                    rule.dates << *day;
            }
            std::sort(rule.dates.begin(), rule.dates.end());
            return;
        }
        if (!value.isObject()) {
            fail(at,
                 Texts::tr("objet {\"from\", \"to\"} ou liste de dates attendu, pas %1").arg(shown(value)));
            return;
        }
        if (!this->object(value, at, {"from", "to"})) return;
        const QJsonObject range = value.toObject();
        for (const char* key : {"from", "to"})
            if (!range.contains(key)) fail(member(at, key), Texts::tr("champ manquant"));
        const std::optional<QDate> from =
            range.contains("from") ? date(range.value("from"), member(at, "from")) : std::nullopt;
        const std::optional<QDate> to =
            range.contains("to") ? date(range.value("to"), member(at, "to")) : std::nullopt;
        if (from && to && *to < *from)
            fail(member(at, "to"), Texts::tr("le %1 vient avant le début, le %2")
                                       .arg(to->toString(Qt::ISODate), from->toString(Qt::ISODate)));
        rule.dateFrom = from;
        rule.dateTo = to;
    }

    QList<Rule> rules(const QJsonObject& document) {
        QList<Rule> list;
        if (!document.contains("schedule")) return list;
        const QJsonValue value = document.value("schedule");
        if (!value.isArray()) {
            fail("schedule", Texts::tr("tableau [ … ] attendu, pas %1").arg(shown(value)));
            return list;
        }
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString path = element("schedule", i);
            if (!object(array.at(i), path,
                        {"signs", "groups", "playlist", "days", "from", "to", "dates", "priority"}))
                continue;
            const QJsonObject object = array.at(i).toObject();
            Rule rule;
            if (const std::optional<QStringList> names = strings(object, path, "signs")) {
                for (qsizetype s = 0; s < names->size(); ++s)
                    if (signNames && !signNames->contains(names->at(s)))
                        fail(element(member(path, "signs"), s),
                             Texts::tr("enseigne %1 inconnue").arg(quoted(names->at(s))));
                rule.signs = *names;
            }
            if (const std::optional<QStringList> names = strings(object, path, "groups")) {
                for (qsizetype g = 0; g < names->size(); ++g)
                    if (signNames && !groupNames.contains(names->at(g)))
                        fail(element(member(path, "groups"), g),
                             Texts::tr("groupe %1 inconnu").arg(quoted(names->at(g))));
                rule.groups = *names;
            }
            if (!object.contains("signs") && !object.contains("groups"))
                fail(path, Texts::tr("la règle ne nomme ni enseigne (« signs ») ni groupe (« groups »)"));
            if (const std::optional<QString> playlist = string(object, path, "playlist", true)) {
                checkPlaylist(member(path, "playlist"), *playlist);
                rule.playlist = *playlist;
            }
            days(object, path, rule);
            rule.from = time(object, path, "from");
            rule.to = time(object, path, "to");
            if (rule.from && rule.to && *rule.from == *rule.to)
                fail(member(path, "to"), Texts::tr("la plage commence et finit au même instant"));
            dates(object, path, rule);
            if (object.contains("priority")) {
                const QJsonValue priority = object.value("priority");
                const double number = priority.toDouble();
                if (!priority.isDouble() || number != std::floor(number) || number < -1e6 || number > 1e6)
                    fail(
                        member(path, "priority"),
                        Texts::tr("nombre entier attendu (-1000000 à 1000000), pas %1").arg(shown(priority)));
                else
                    rule.priority = int(number);
            }
            list << rule;
        }
        return list;
    }
};

} // namespace

QString ServiceConfig::playlistPath(const QString& name) const {
    if (!playlists.contains(name)) return {};
    return QDir::cleanPath(QDir(folder).filePath(playlists.value(name)));
}

ServiceConfigResult readServiceConfig(QByteArrayView bytes, const QString& folder) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {{},
                {Texts::tr("%1 : %2").arg(jsonSyntaxPosition(bytes, parseError.offset),
                                          jsonParseErrorText(parseError.error))}};
    if (!document.isObject()) return {{}, {Texts::tr("le document n'est pas un objet { … }")}};
    // A field written twice: QJsonDocument keeps the last one without a word.
    if (const std::optional<QString> twice = duplicateJsonName(bytes)) return {{}, {*twice}};

    Reader reader;
    const QJsonObject top = document.object();
    reader.header(top);
    reader.object(top, {}, {"format", "version", "signs", "playlists", "schedule", "http"});
    ServiceConfig config;
    config.folder = folder;
    config.playlists = reader.playlists(top);
    config.signs = reader.signs(top);
    config.rules = reader.rules(top);
    if (top.contains("http")) config.http = readHttpConfig(top.value("http"), reader.errors);
    if (!reader.errors.isEmpty()) return {{}, reader.errors};
    return {config, {}};
}

HttpConfig readHttpConfig(const QJsonValue& section, QStringList& errors) {
    Reader reader;
    HttpConfig http;
    if (reader.object(section, "http", {"listen", "token_file"})) {
        const QJsonObject object = section.toObject();
        if (const std::optional<QString> listen = reader.string(object, "http", "listen", false)) {
            // host:port, the host an address literal, IPv6 in brackets.
            if (const std::optional<std::pair<QString, quint16>> address = listenAddress(*listen)) {
                http.host = address->first;
                http.port = address->second;
            } else
                reader.fail("http.listen",
                            Texts::tr("adresse:port attendu (127.0.0.1:8734, [::1]:8734), pas %1")
                                .arg(quoted(*listen)));
        }
        if (const std::optional<QString> file = reader.string(object, "http", "token_file", false))
            http.tokenFile = *file;
        if (reader.errors.isEmpty() && !isLoopbackAddress(http.host) && http.tokenFile.isEmpty())
            reader.fail("http.token_file",
                        Texts::tr("une adresse autre que la boucle locale demande un fichier de jeton"));
    }
    errors << reader.errors;
    return reader.errors.isEmpty() ? http : HttpConfig{};
}

} // namespace borv::schedule
