#include "core/playlist/textplaylist.h"

#include "core/fonts/fonts.h"
#include "core/playlist/signtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace borv {
namespace {

// checkMessage compares this with characters as the user sees them, while normalized,
// playlistFromRows and playlistFromImageBytes compare it with the UTF-16 length when they decide
// whether codes must be kept.
constexpr qsizetype kMaxTextLength = kRecordTextReadLimit; // what the editor's text field takes
// A full 24C256 playlist of escaped texts with codes stays far below this.
constexpr qint64 kMaxJsonBytes = 4 * 1024 * 1024;

// Ties a JSON key to a row column and its inclusive range. The same table drives reading,
// checking, normalizing and writing, so the four cannot drift apart.
struct NumberField {
    const char* key;
    MessageRow::Column column;
    int min;
    int max;
};
// Speed may be 0, but passes and duration start at 1. The order here is the order of the keys in a
// written message, and a key added here must also go into kMessageKeys or the reader refuses it as
// unknown.
constexpr std::array<NumberField, 3> kNumberFields{{
    {"speed", MessageRow::Speed, 0, 255},
    {"passes", MessageRow::Passes, 1, 255},
    {"duration", MessageRow::Duration, 1, 255},
}};

// Both the permitted and the required names: playlistFromJson refuses a key outside this list and
// then asks for each one in it.
constexpr std::array<const char*, 4> kDocumentKeys{"format", "version", "eeprom", "messages"};
// Works like kDocumentKeys, except that messageFromJson lets "codes" be absent.
constexpr std::array<const char*, 7> kMessageKeys{"text",     "mode", "speed", "passes",
                                                  "duration", "font", "codes"};

// The texts of this file, under one translation context.
struct TextPlaylistTexts {
    // The macro adds a static tr() whose context is the name given here. Translation catalogues
    // are looked up by that name, so changing it would lose the existing translations.
    Q_DECLARE_TR_FUNCTIONS(TextPlaylist)
};

// French quotation marks, with the text put in through a single arg() call, so a "%1" inside the
// text stays as it is.
QString quoted(const QString& text) {
    return QStringLiteral("« %1 »").arg(text);
}

// Quoted, with what a message box would not show written as code points.
QString shown(const QString& text) {
    // Works on UTF-16 units, so a line feed in "a" + LF gives "aU+000A", and a character outside
    // the basic plane comes out as its two surrogates, U+1F600 as "U+D83DU+DE00".
    QString out;
    for (QChar c : text)
        out += c.isPrint() ? QString(c) : QString::asprintf("U+%04X", unsigned(c.unicode()));
    return quoted(out);
}

// Names a JSON value for an error text. Arrays and objects are named by kind rather than printed,
// and a number has six significant digits at most, so 1234567 shows as 1.23457e+06.
QString shown(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return shown(value.toString());
    case QJsonValue::Double:
        return QString::number(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return TextPlaylistTexts::tr("un tableau");
    case QJsonValue::Object:
        return TextPlaylistTexts::tr("un objet");
    default:
        return QStringLiteral("null");
    }
}

QString fieldError(const QString& field, const QString& reason) {
    return TextPlaylistTexts::tr("champ \"%1\" : %2").arg(field, reason);
}

// The index counts from 0, like the rows. Field and reason go into one arg() call because a field
// name may come from the user's file: with chained calls, a key named "%3" would be replaced by
// the reason.
QString messageError(qsizetype index, const QString& field, const QString& reason) {
    if (field.isEmpty()) return TextPlaylistTexts::tr("message %1 : %2").arg(index).arg(reason);
    return TextPlaylistTexts::tr("message %1, champ \"%2\" : %3").arg(index).arg(field, reason);
}

PlaylistResult failed(const QString& error) {
    return {Playlist{}, error};
}

// Field and reason stay apart so that checkPlaylist can add the message's index, and
// messageFromJson can also pass the field on for its position in the document.
struct Problem {
    QString field;
    QString reason;
};

// The size test is needed because contains() looks for a substring: it would also accept an empty
// string or two neighbouring letters of the list.
bool isModeLetter(const QString& mode) {
    return mode.size() == 1 && QLatin1String(kModeLetters).contains(mode);
}

// Takes a double so that a JSON number can be tested before it is cast to an integer; 1e300 is
// refused here instead of overflowing the cast. Both bounds are allowed, and an empty string means
// in range.
QString rangeError(const NumberField& field, double value) {
    if (value >= field.min && value <= field.max) return {};
    return TextPlaylistTexts::tr("%1 hors limites (%2 à %3)")
        .arg(QString::number(value))
        .arg(field.min)
        .arg(field.max);
}

// What the editor shows for a record's codes: it reads at most 84 of them.
QString recordText(const QByteArray& codes, unsigned char font) {
    // first() must not be asked for more codes than there are, hence the minimum for short
    // records.
    return decodeSignText(
        QByteArrayView(codes).first(std::min(codes.size(), qsizetype(kRecordTextReadLimit))), font);
}

// The codes the record would hold for this text, cut to the size of its text field. Comparing
// stored codes with this tells whether the text alone is enough.
QByteArray textCodes(const QString& text, unsigned char font) {
    return encodeSignText(text, font).left(kRecordTextField);
}

// The checks that hold for a message however it was made: the editor's ranges, the ten modes,
// the four fonts, and a text that either stands alone or is exactly what its codes show.
std::optional<Problem> checkMessage(const PlaylistMessage& message) {
    const MessageRow& row = message.row;
    if (row.mode.isEmpty())
        return Problem{
            "mode",
            TextPlaylistTexts::tr("mode absent (une lettre parmi %1)").arg(QLatin1String(kModeLetters))};
    if (!isModeLetter(row.mode))
        return Problem{"mode", TextPlaylistTexts::tr("mode %1 inconnu (une lettre parmi %2)")
                                   .arg(shown(row.mode), QLatin1String(kModeLetters))};
    for (const NumberField& field : kNumberFields) {
        bool ok = false;
        const QString column = row.column(field.column);
        const qlonglong value = column.toLongLong(&ok, 10);
        if (!ok)
            return Problem{field.key,
                           TextPlaylistTexts::tr("%1 n'est pas un nombre entier").arg(shown(column))};
        if (QString error = rangeError(field, double(value)); !error.isEmpty())
            return Problem{field.key, error};
    }
    bool fontOk = false;
    const int font = row.font.toInt(&fontOk, 10);
    if (!fontOk || font < 0 || font >= kFontCount)
        return Problem{"font", TextPlaylistTexts::tr("police %1 inconnue (codes 0 à %2)")
                                   .arg(shown(row.font))
                                   .arg(kFontCount - 1)};

    if (!message.codes) {
        // The sign shows one line: a break would come out as a space nobody asked for, where the
        // editor's text field drops it. Refused, so that the file says what the sign shows.
        static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
        if (const QRegularExpressionMatch found = lineBreak.match(row.text); found.hasMatch())
            return Problem{"text",
                           TextPlaylistTexts::tr("saut de ligne (%1) au caractère %2 : l'enseigne "
                                                 "montre une seule ligne, mettez une espace à sa place")
                               .arg(QString::asprintf("U+%04X", unsigned(found.captured().at(0).unicode())))
                               .arg(characterCount(row.text.left(found.capturedStart())) + 1)};
        if (const qsizetype length = characterCount(row.text); length > kMaxTextLength)
            return Problem{
                "text", TextPlaylistTexts::tr("%1 caractères, %2 au plus").arg(length).arg(kMaxTextLength)};
        return {};
    }
    const QByteArray& codes = *message.codes;
    if (codes.size() > kRecordTextField)
        return Problem{"codes", TextPlaylistTexts::tr("%1 codes, un message en garde au plus %2")
                                    .arg(codes.size())
                                    .arg(kRecordTextField)};
    if (codes.contains('\0')) return Problem{"codes", TextPlaylistTexts::tr("le code 00 finirait le texte")};
    if (row.text != recordText(codes, quint8(font)))
        return Problem{"text",
                       TextPlaylistTexts::tr(
                           "ne correspond pas au champ \"codes\" : retirez \"codes\" pour que le texte "
                           "fasse foi, ou remettez le texte que les codes donnent, %1")
                           .arg(shown(recordText(codes, quint8(font))))};
    return {};
}

// Messages are numbered from 0, so the index "maximum" names the first one that does not fit: with
// room for 10, that is message 10, the eleventh.
QString countError(qsizetype count, int type) {
    const int maximum = maxMessages(type);
    return messageError(maximum, QString(),
                        TextPlaylistTexts::tr("une EEPROM %1 garde au plus %2 messages, le script en a %3")
                            .arg(eepromTypeName(type))
                            .arg(maximum)
                            .arg(count));
}

QString checkPlaylist(const Playlist& playlist) {
    // The type comes first, because maxMessages and the later messages about it need a known one.
    if (eepromTypeName(playlist.eepromType).isEmpty())
        return fieldError("eeprom", TextPlaylistTexts::tr("type %1 inconnu").arg(playlist.eepromType));
    if (playlist.messages.size() > maxMessages(playlist.eepromType))
        return countError(playlist.messages.size(), playlist.eepromType);
    for (qsizetype i = 0; i < playlist.messages.size(); ++i)
        if (const auto problem = checkMessage(playlist.messages.at(i)))
            return messageError(i, problem->field, problem->reason);
    return {};
}

// A checked playlist in the one form the reader gives back: rows numbered, numbers as plain
// decimals, codes only where the text does not give them.
Playlist normalized(Playlist playlist) {
    // Needs a playlist that checkPlaylist or messageFromJson has accepted: the conversions below
    // ignore failure and would turn a bad column into 0.
    for (qsizetype i = 0; i < playlist.messages.size(); ++i) {
        PlaylistMessage& message = playlist.messages[i];
        MessageRow& row = message.row;
        // Item numbers follow the position in the list, whatever the row held before.
        row.item = itemNumberText(int(i));
        for (const NumberField& field : kNumberFields)
            row.setColumn(field.column, QString::number(row.column(field.column).toLongLong(nullptr, 10)));
        // Going through an integer leaves one spelling for a value, so "007" becomes "7" and two
        // equal messages also compare equal as text.
        row.font = QString::number(row.font.toInt(nullptr, 10));
        // Codes that the text gives anyway are dropped: "Hi" with 48 69 keeps the text alone. A
        // text over the limit keeps its codes even when they match, because without them
        // checkMessage could refuse its length.
        if (message.codes && row.text.size() <= kMaxTextLength &&
            *message.codes == textCodes(row.text, quint8(row.font.toInt())))
            message.codes.reset();
    }
    return playlist;
}

// ---- Reading

// Where a field of the document is, for its error: the byte offset of the name of `key` at the
// top, or within its array's element `index` of the name of `field` (of the element itself when
// it has none). Missing names give their object's start. The document is known to be valid JSON.
class FieldLocator {
public:
    // Keeps a view, not a copy, so the bytes must outlive the locator. The offsets it returns fit
    // syntaxPosition when that is given the same view.
    explicit FieldLocator(QByteArrayView json) : j(json) {}

    // Starts again from the first byte, so one locator can serve several calls. For example,
    // find("messages", 2, "speed") gives the opening quote of "speed" in the third element of the
    // array.
    qsizetype find(const QString& key, qsizetype index = -1, const QString& field = {}) {
        p = 0;
        space();
        const qsizetype documentStart = p;
        // An array or another value at the top has no names to look for, so its start is the
        // answer.
        if (!at('{')) return documentStart;
        ++p;
        for (;;) {
            space();
            if (at('}') || p >= j.size()) return documentStart;
            const qsizetype nameAt = p;
            const QString name = string();
            space();
            // The colon is skipped without a test, which valid JSON permits.
            ++p; // ':'
            space();
            // An index is of use only with an array: when the value is something else, the
            // position of its name is returned.
            if (name == key) return index < 0 || !at('[') ? nameAt : element(nameAt, index, field);
            // Values of other keys are stepped over whole, as keys may come in any order and a
            // nested object can hold a key of the same name.
            value();
            space();
            if (at(',')) ++p;
        }
    }

private:
    // Expects p on the opening bracket. An index past the last element falls back to the position
    // of the array's name.
    qsizetype element(qsizetype nameAt, qsizetype index, const QString& field) {
        ++p; // '['
        for (qsizetype k = 0;; ++k) {
            space();
            if (at(']') || p >= j.size()) return nameAt;
            const qsizetype start = p;
            // An empty field, or an element that is no object, gives the start of the element
            // itself.
            if (k == index) return field.isEmpty() || !at('{') ? start : member(start, field);
            value();
            space();
            if (at(',')) ++p;
        }
    }

    // Expects p on the opening brace. For a missing field the start of the object is returned,
    // which is where a "missing field" error then points.
    qsizetype member(qsizetype start, const QString& field) {
        ++p; // '{'
        for (;;) {
            space();
            if (at('}') || p >= j.size()) return start;
            const qsizetype nameAt = p;
            if (string() == field) return nameAt;
            space();
            ++p; // ':'
            space();
            value();
            space();
            if (at(',')) ++p;
        }
    }

    bool at(char c) const { return p < j.size() && j[p] == c; }
    void space() {
        while (p < j.size() && (j[p] == ' ' || j[p] == '\t' || j[p] == '\n' || j[p] == '\r'))
            ++p;
    }
    // Expects p on the opening quote and leaves it after the closing one. The result is decoded,
    // so a key written with escapes still matches.
    QString string() {
        const qsizetype start = p;
        ++p;
        while (p < j.size() && j[p] != '"')
            p += j[p] == '\\' ? 2 : 1;
        ++p;
        // The escape step of two can carry p past the end, so the length is bounded before
        // slicing.
        const QByteArray quotedName = j.sliced(start, std::min(p, j.size()) - start).toByteArray();
        return QJsonDocument::fromJson('[' + quotedName + ']').array().at(0).toString();
    }
    // Moves p from the first character of a value to just after its last one, without interpreting
    // it.
    void value() {
        if (at('"')) {
            string();
            return;
        }
        if (at('{') || at('[')) {
            // One depth serves braces and brackets together, which is enough when they are known
            // to match. Strings are stepped over whole, as a brace inside one must not change the
            // depth.
            int depth = 0;
            do {
                if (at('"')) {
                    string();
                    // Jumps to the loop's test; depth is at least 1 here, because the first
                    // character of this value was a brace or a bracket.
                    continue;
                }
                if (at('{') || at('[')) ++depth;
                if (at('}') || at(']')) --depth;
                ++p;
            } while (depth > 0 && p < j.size());
            return;
        }
        // Numbers, true, false and null have no closing mark: they end at a separator, a closing
        // bracket or white space.
        while (p < j.size() && !at(',') && !at('}') && !at(']') && j[p] != ' ' && j[p] != '\n' &&
               j[p] != '\t' && j[p] != '\r')
            ++p;
    }

    QByteArrayView j;
    // The one cursor shared by the private methods. Each parsing step starts where the previous
    // one left it, so their order matters.
    qsizetype p = 0;
};

// Gives the first key outside the list in the object's own iteration order, which need not be the
// order in the file.
std::optional<QString> unknownKey(const QJsonObject& object, const auto& keys) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const char* k) { return it.key() == QLatin1String(k); }))
            return it.key();
    return {};
}

// "41 42 E9": two hex digits a code, separated by white space.
std::optional<QByteArray> hexCodes(const QString& text, QString* error) {
    QByteArray codes;
    // simplified() turns tabs and line breaks into single spaces, so codes may be spread over
    // white space of any kind.
    const QStringList tokens = text.simplified().split(u' ', Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        // The length is tested before the conversion, so "4" and "041" are refused although they
        // are valid hexadecimal. "00" passes here and is refused by checkMessage.
        bool ok = token.size() == 2;
        const uint code = ok ? token.toUInt(&ok, 16) : 0;
        if (!ok) {
            *error = TextPlaylistTexts::tr("%1 n'est pas un code de deux chiffres hexadécimaux (01 à FF)")
                         .arg(shown(token));
            return {};
        }
        codes += char(code);
    }
    // An empty text gives an empty array, not an absent one: a message with "codes" set to nothing
    // still counts as having codes.
    return codes;
}

// Fills the message and returns an empty result on success. On failure it also reports the field
// through failedField, from which playlistFromJson finds the position; the message may then be
// half filled.
PlaylistResult messageFromJson(qsizetype index, const QJsonValue& value, PlaylistMessage& message,
                               QString* failedField) {
    const auto fail = [index, failedField](const QString& field, const QString& reason) {
        *failedField = field;
        return failed(messageError(index, field, reason));
    };
    if (!value.isObject())
        return fail({}, TextPlaylistTexts::tr("objet { … } attendu, pas %1").arg(shown(value)));
    const QJsonObject object = value.toObject();
    // Unknown fields come before missing ones, so a misspelt "sped" is reported under that name
    // instead of as a missing "speed".
    if (const auto key = unknownKey(object, kMessageKeys))
        return fail(*key, TextPlaylistTexts::tr("champ inconnu"));
    for (const char* key : kMessageKeys)
        if (qstrcmp(key, "codes") != 0 && !object.contains(QLatin1String(key)))
            return fail(key, TextPlaylistTexts::tr("champ manquant"));

    MessageRow& row = message.row;
    row.item = itemNumberText(int(index));
    // The type has to be tested first: toString() gives an empty string for a number or an object,
    // and an empty text would then be accepted.
    for (const char* key : {"text", "mode", "font"})
        if (!object.value(QLatin1String(key)).isString())
            return fail(key, TextPlaylistTexts::tr("chaîne de caractères attendue, pas %1")
                                 .arg(shown(object.value(QLatin1String(key)))));
    row.text = object.value(QLatin1String("text")).toString();
    row.mode = object.value(QLatin1String("mode")).toString();

    for (const NumberField& field : kNumberFields) {
        const QJsonValue number = object.value(QLatin1String(field.key));
        if (!number.isDouble())
            return fail(field.key, TextPlaylistTexts::tr("nombre attendu, pas %1").arg(shown(number)));
        // JSON numbers are doubles, so 5.0 is accepted as 5 while 5.5 is refused. The range is
        // tested before the cast below, as casting a double that does not fit is undefined.
        const double d = number.toDouble();
        if (std::trunc(d) != d)
            return fail(field.key, TextPlaylistTexts::tr("%1 n'est pas un nombre entier").arg(shown(number)));
        if (QString error = rangeError(field, d); !error.isEmpty()) return fail(field.key, error);
        row.setColumn(field.column, QString::number(qint64(d)));
    }

    const QString font = object.value(QLatin1String("font")).toString();
    // A negative code means an unknown name. The row keeps the code as digits, which is what
    // checkMessage expects.
    const int code = fontFromName(font);
    if (code < 0)
        return fail("font",
                    TextPlaylistTexts::tr("police %1 inconnue (%2)").arg(shown(font), fontNameList()));
    row.font = QString::number(code);

    if (object.contains(QLatin1String("codes"))) {
        const QJsonValue codes = object.value(QLatin1String("codes"));
        if (!codes.isString())
            return fail("codes",
                        TextPlaylistTexts::tr("chaîne de caractères attendue, pas %1").arg(shown(codes)));
        QString error;
        // An absent result means a bad token, with the reason in error.
        message.codes = hexCodes(codes.toString(), &error);
        if (!message.codes) return fail("codes", error);
    }
    // Covers what was not tested above: the mode letter, the lengths and whether text and codes
    // agree.
    if (const auto problem = checkMessage(message)) return fail(problem->field, problem->reason);
    return {};
}

// ---- Writing

QByteArray jsonValue(const QJsonValue& value) {
    // Puts the value into an array, lets Qt do the escaping, and cuts off the two brackets: ["a"]
    // becomes "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Built by hand because QJsonObject orders its keys itself, and this layout keeps a fixed key
// order with one message per line. Expects a checked and normalized playlist: the number columns
// go out as they stand, without quotes.
QByteArray writeJson(const Playlist& playlist) {
    QByteArray out;
    out += "{\n";
    out += "    \"format\": " + jsonValue(QString::fromLatin1(kPlaylistFormat)) + ",\n";
    out += "    \"version\": " + QByteArray::number(kPlaylistVersion) + ",\n";
    out += "    \"eeprom\": " + jsonValue(eepromTypeName(playlist.eepromType)) + ",\n";
    out += "    \"messages\": [";
    for (qsizetype i = 0; i < playlist.messages.size(); ++i) {
        const PlaylistMessage& message = playlist.messages.at(i);
        const MessageRow& row = message.row;
        // The comma goes before each message but the first, since JSON allows none after the last.
        out += i == 0 ? "\n" : ",\n";
        out += "        {\"text\": " + jsonValue(row.text);
        out += ", \"mode\": " + jsonValue(row.mode);
        for (const NumberField& field : kNumberFields)
            out += ", \"" + QByteArray(field.key) + "\": " + row.column(field.column).toLatin1();
        out += ", \"font\": " + jsonValue(fontName(row.font.toInt()));
        // Bytes 41 42 E9 come out as "41 42 E9", the form hexCodes reads. Hexadecimal digits and
        // spaces need no escaping.
        if (message.codes) out += ", \"codes\": \"" + message.codes->toHex(' ').toUpper() + '"';
        out += '}';
    }
    // An empty list closes on the same line, as "[]".
    out += playlist.messages.isEmpty() ? "]\n" : "\n    ]\n";
    out += "}\n";
    return out;
}

// ---- Images

quint8 byteAt(QByteArrayView bytes, qsizetype offset) {
    // Bytes past the end read as 0, so a text that runs to the end of the view simply ends there,
    // and an empty view announces no messages.
    return offset < bytes.size() ? quint8(bytes[offset]) : 0;
}

// Block 0 is the header and message k sits in block k + 1. With three messages, block 3 is message
// 2 and block 4 lies after the last.
QString placeOfByte(qsizetype offset, int count) {
    const qsizetype block = offset / kEepromBlockSize;
    if (block == 0) return TextPlaylistTexts::tr("en-tête");
    if (block <= count) return TextPlaylistTexts::tr("message %1").arg(block - 1);
    return TextPlaylistTexts::tr("après le dernier message");
}

// The messages of an image, checked; with exact, also the bytes the playlist gives back.
PlaylistResult playlistFromImageBytes(QByteArrayView bytes, int type, bool exact) {
    const int count = byteAt(bytes, kHeaderCountOffset);
    if (count > maxMessages(type))
        return failed(
            TextPlaylistTexts::tr("l'en-tête annonce %1 messages, une EEPROM %2 en garde au plus %3")
                .arg(count)
                .arg(eepromTypeName(type))
                .arg(maxMessages(type)));
    const MessageRows rows = borv::parseImage(bytes);
    Playlist playlist;
    playlist.eepromType = type;
    for (int k = 0; k < rows.size(); ++k) {
        const qsizetype text = qsizetype(k + 1) * kEepromBlockSize + kRecordTextOffset;
        QByteArray codes;
        for (int n = 0; n < kRecordTextField && byteAt(bytes, text + n) != 0; ++n)
            codes += char(byteAt(bytes, text + n));
        PlaylistMessage message{rows.at(k), {}};
        const auto font = quint8(byteAt(bytes, text - kRecordTextOffset + kRecordFontOffset));
        if (message.row.text.size() > kMaxTextLength || codes != textCodes(message.row.text, font))
            message.codes = codes;
        playlist.messages.append(message);
    }
    for (qsizetype i = 0; i < playlist.messages.size(); ++i)
        if (const auto problem = checkMessage(playlist.messages.at(i)))
            return {playlist, messageError(i, problem->field, problem->reason), int(i)};
    if (const QString error = checkPlaylist(playlist); !error.isEmpty()) return failed(error);

    if (exact) {
        auto image = std::make_unique<EepromImage>();
        buildImage(playlist, *image);
        const auto* built = reinterpret_cast<const char*>(image->data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (i >= qsizetype(image->size()) || built[i] != bytes[i])
                return failed(TextPlaylistTexts::tr(
                                  "octet %1 (%2) : l'image contient des données qu'un script texte ne "
                                  "reproduirait pas")
                                  .arg(i)
                                  .arg(placeOfByte(i, count)));
    }
    return {playlist, {}};
}

enum class FileKind { Unknown, Json, Binary };

// Goes by what follows the last dot, in either case, so "list.v2.JSON" is JSON. The content is not
// looked at.
FileKind kindOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("json")) return FileKind::Json;
    if (suffix == QLatin1String("bin")) return FileKind::Binary;
    return FileKind::Unknown;
}

QString unknownKindError(const QString& fileName) {
    return fileError(
        fileName, TextPlaylistTexts::tr("extension .json (script texte) ou .bin (image binaire) attendue"));
}

} // namespace

QString jsonParseErrorText(QJsonParseError::ParseError error) {
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return TextPlaylistTexts::tr("objet non terminé, il manque une « } » ou une « , »");
    case QJsonParseError::MissingNameSeparator:
        return TextPlaylistTexts::tr("il manque « : » après le nom du champ");
    case QJsonParseError::UnterminatedArray:
        return TextPlaylistTexts::tr("tableau non terminé, il manque un « ] » ou une « , »");
    case QJsonParseError::MissingValueSeparator:
        return TextPlaylistTexts::tr("il manque une « , » entre deux valeurs");
    case QJsonParseError::IllegalValue:
        return TextPlaylistTexts::tr("valeur incorrecte");
    case QJsonParseError::TerminationByNumber:
        return TextPlaylistTexts::tr("le document s'arrête au milieu d'un nombre");
    case QJsonParseError::IllegalNumber:
        return TextPlaylistTexts::tr("nombre incorrect");
    case QJsonParseError::IllegalEscapeSequence:
        return TextPlaylistTexts::tr("séquence d'échappement incorrecte");
    case QJsonParseError::IllegalUTF8String:
        return TextPlaylistTexts::tr("texte qui n'est pas de l'UTF-8 valide");
    case QJsonParseError::UnterminatedString:
        return TextPlaylistTexts::tr("chaîne non terminée, il manque un « \" »");
    case QJsonParseError::MissingObject:
        return TextPlaylistTexts::tr("objet attendu");
    case QJsonParseError::DeepNesting:
        return TextPlaylistTexts::tr("imbrication trop profonde");
    case QJsonParseError::DocumentTooLarge:
        return TextPlaylistTexts::tr("document trop grand");
    case QJsonParseError::GarbageAtEnd:
        return TextPlaylistTexts::tr("texte en trop après la fin du document");
    default:
        return TextPlaylistTexts::tr("erreur de syntaxe");
    }
}

QString jsonSyntaxPosition(QByteArrayView bytes, qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = quint8(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return TextPlaylistTexts::tr("ligne %1, colonne %2").arg(line).arg(column);
}

std::optional<QString> duplicateJsonName(QByteArrayView json) {
    struct Level {
        bool object;
        bool expectName;
        QSet<QString> names;
    };
    QList<Level> levels;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            if (!levels.isEmpty() && levels.last().object && levels.last().expectName) {
                const QByteArray quotedName =
                    json.sliced(i, std::min(end + 1, json.size()) - i).toByteArray();
                const QString name = QJsonDocument::fromJson('[' + quotedName + ']').array().at(0).toString();
                if (levels.last().names.contains(name))
                    return TextPlaylistTexts::tr("%1 : champ \"%2\" en double")
                        .arg(jsonSyntaxPosition(json, i), name);
                levels.last().names.insert(name);
                levels.last().expectName = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            levels.append({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!levels.isEmpty()) levels.removeLast();
        } else if (c == ',' && !levels.isEmpty() && levels.last().object) {
            levels.last().expectName = true;
        }
    }
    return {};
}

QList<UnshownMessage> unshownMessages(const Playlist& playlist) {
    QList<UnshownMessage> result;
    for (qsizetype i = 0; i < playlist.messages.size(); ++i) {
        const PlaylistMessage& message = playlist.messages.at(i);
        const int font = message.row.font.toInt();
        // With codes, the whole sequence is decoded, whereas row.text shows no more than the first
        // kRecordTextReadLimit of them.
        const QString text = message.codes ? decodeSignText(*message.codes, static_cast<unsigned char>(font))
                                           : message.row.text;
        UnshownMessage unshown{int(i), {}, font};
        // A character is listed once per message, in order of first appearance. Messages without
        // any are left out, so the stored index is what leads back to the playlist.
        for (const UnshownCharacter& c : unshownCharacters(text, static_cast<unsigned char>(font)))
            if (!unshown.characters.contains(c.character)) unshown.characters << c.character;
        if (!unshown.characters.isEmpty()) result << unshown;
    }
    return result;
}

QString eepromTypeName(int type) {
    return type >= 0 && type < int(kEepromTypeNames.size()) ? QString::fromLatin1(kEepromTypeNames[type])
                                                            : QString();
}

// The match is exact, case included; -1 means no such type.
int eepromTypeFromName(const QString& name) {
    for (int type = 0; type < int(kEepromTypeNames.size()); ++type)
        if (name == QLatin1String(kEepromTypeNames[type])) return type;
    return -1;
}

QString fontNameList() {
    QStringList names;
    // Stops one short, as the last name is joined with "ou" instead of a comma.
    for (int code = 0; code + 1 < kFontCount; ++code)
        names << fontName(code);
    return TextPlaylistTexts::tr("%1 ou %2").arg(names.join(QLatin1String(", ")), fontName(kFontCount - 1));
}

QByteArray PlaylistMessage::signCodes() const {
    // Tests whether codes are present, not whether they are empty: an explicit empty sequence
    // still wins over the text.
    return codes ? *codes : textCodes(row.text, quint8(row.font.toInt()));
}

// The codes do not fit into rows and are left behind; buildImage writes them over the result
// afterwards.
MessageRows Playlist::rows() const {
    MessageRows result;
    result.reserve(messages.size());
    for (const PlaylistMessage& message : messages)
        result.append(message.row);
    return result;
}

PlaylistResult playlistFromJson(QByteArrayView json) {
    if (json.startsWith("\xEF\xBB\xBF")) json = json.sliced(3); // a byte-order mark some editors add
    if (QByteArray(json.data(), json.size()).trimmed().isEmpty())
        return failed(TextPlaylistTexts::tr("document vide"));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(TextPlaylistTexts::tr("%1 : %2").arg(jsonSyntaxPosition(json, parseError.offset),
                                                           jsonParseErrorText(parseError.error)));
    if (const auto duplicate = duplicateJsonName(json)) return failed(*duplicate);
    if (!document.isObject()) return failed(TextPlaylistTexts::tr("le document doit être un objet { … }"));

    // A field's error says where the field is, as a syntax error does.
    FieldLocator locator(json);
    const auto failed = [&](const QString& error, const QString& key, qsizetype index = -1,
                            const QString& field = {}) {
        return PlaylistResult{Playlist{},
                              TextPlaylistTexts::tr("%1 : %2").arg(
                                  jsonSyntaxPosition(json, locator.find(key, index, field)), error)};
    };
    const QJsonObject object = document.object();
    if (const auto key = unknownKey(object, kDocumentKeys))
        return failed(fieldError(*key, TextPlaylistTexts::tr("champ inconnu")), *key);
    for (const char* key : kDocumentKeys)
        if (!object.contains(QLatin1String(key)))
            return failed(fieldError(key, TextPlaylistTexts::tr("champ manquant")), key);

    const QJsonValue format = object.value(QLatin1String("format"));
    if (format.toString() != QLatin1String(kPlaylistFormat))
        return failed(fieldError("format", TextPlaylistTexts::tr("%1 attendu, pas %2")
                                               .arg(quoted(QLatin1String(kPlaylistFormat)), shown(format))),
                      "format");
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isDouble() || version.toDouble() != kPlaylistVersion)
        return failed(
            fieldError("version", TextPlaylistTexts::tr("version %1 non prise en charge (%2 attendue)")
                                      .arg(shown(version))
                                      .arg(kPlaylistVersion)),
            "version");
    const QJsonValue eeprom = object.value(QLatin1String("eeprom"));
    Playlist playlist;
    playlist.eepromType = eeprom.isString() ? eepromTypeFromName(eeprom.toString()) : -1;
    if (playlist.eepromType < 0)
        return failed(fieldError("eeprom", TextPlaylistTexts::tr("type %1 inconnu (%2, %3 ou %4)")
                                               .arg(shown(eeprom), QLatin1String(kEepromTypeNames[0]),
                                                    QLatin1String(kEepromTypeNames[1]),
                                                    QLatin1String(kEepromTypeNames[2]))),
                      "eeprom");
    const QJsonValue messages = object.value(QLatin1String("messages"));
    if (!messages.isArray())
        return failed(fieldError("messages",
                                 TextPlaylistTexts::tr("tableau [ … ] attendu, pas %1").arg(shown(messages))),
                      "messages");

    const QJsonArray array = messages.toArray();
    if (array.size() > maxMessages(playlist.eepromType))
        return failed(countError(array.size(), playlist.eepromType), "messages",
                      maxMessages(playlist.eepromType));
    playlist.messages.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        PlaylistMessage message;
        QString field;
        if (PlaylistResult result = messageFromJson(i, array.at(i), message, &field); !result.ok())
            return failed(result.error, "messages", i, field);
        playlist.messages.append(message);
    }
    return {normalized(playlist), {}};
}

BytesResult playlistToJson(const Playlist& playlist) {
    // Neither normalized nor writeJson checks its input, so this has to come first.
    if (const QString error = checkPlaylist(playlist); !error.isEmpty()) return {{}, error};
    const Playlist written = normalized(playlist);
    BytesResult result{writeJson(written), {}};

    // Whatever JSON cannot carry as it is (a lone surrogate, say) shows here instead of on reading.
    const PlaylistResult back = playlistFromJson(result.bytes);
    if (!back.ok()) return {{}, back.error};
    // Both sides are in normal form, so a difference means that the text itself changed. writeJson
    // puts out one element per message, which keeps the indexes in step.
    for (qsizetype i = 0; i < written.messages.size(); ++i)
        if (back.playlist.messages.at(i) != written.messages.at(i))
            return {
                {},
                messageError(i, "text", TextPlaylistTexts::tr("ce texte ne s'écrit pas tel quel en JSON"))};
    return result;
}

BytesResult playlistToJson(const MessageRows& rows, int eepromType) {
    // Rows have no place for codes, so playlistFromRows works them out for over-long texts before
    // anything is written.
    const PlaylistResult playlist = playlistFromRows(rows, eepromType);
    if (!playlist.ok()) return {{}, playlist.error};
    return playlistToJson(playlist.playlist);
}

PlaylistResult playlistFromRows(const MessageRows& rows, int eepromType) {
    Playlist playlist;
    playlist.eepromType = eepromType;
    for (const MessageRow& row : rows) {
        PlaylistMessage message{row, {}};
        // Only reading lam-alef codes back makes texts this long; their codes say the same.
        if (row.text.size() > kMaxTextLength) {
            const auto font = quint8(row.font.toInt());
            // The codes are attached only if they read back as this very text. Otherwise the text
            // stands alone, and checkMessage decides by counting its characters.
            const QByteArray codes = textCodes(row.text, font);
            if (recordText(codes, font) == row.text) message.codes = codes;
        }
        playlist.messages.append(message);
    }
    if (const QString error = checkPlaylist(playlist); !error.isEmpty()) return failed(error);
    return {normalized(playlist), {}};
}

void buildImage(const Playlist& playlist, EepromImage& image) {
    // Writes the records from the rows first; messages that carry codes then have their text field
    // replaced.
    borv::buildImage(playlist.rows(), image);
    // Bounds the loop by the record slots of the image, so a longer list cannot write past them.
    const qsizetype written = std::min<qsizetype>(playlist.messages.size(), kImageRecordSlots);
    for (qsizetype k = 0; k < written; ++k) {
        const auto& codes = playlist.messages.at(k).codes;
        if (!codes) continue;
        quint8* text = image.data() + (k + 1) * kEepromBlockSize + kRecordTextOffset;
        // The field already holds the codes made from the row's text. Without clearing it, the
        // tail of a longer text would stay behind shorter codes.
        std::memset(text, 0, kRecordTextField);
        std::memcpy(text, codes->constData(), size_t(std::min<qsizetype>(codes->size(), kRecordTextField)));
    }
}

// Does not check the playlist: the callers here pass one that has been through checkPlaylist or a
// reader.
QByteArray imageFileBytes(const Playlist& playlist) {
    auto image = std::make_unique<EepromImage>();
    buildImage(playlist, *image);
    return borv::imageFileBytes(*image, playlist.eepromType);
}

PlaylistResult playlistFromImageFile(QByteArrayView fileBytes) {
    // The file has no type field that is read here; its exact size decides. The exact comparison
    // is on, so a file with extra data is refused.
    for (int type = 0; type < int(kEepromTypeNames.size()); ++type)
        if (fileBytes.size() == imageFileSize(type)) return playlistFromImageBytes(fileBytes, type, true);
    return failed(
        TextPlaylistTexts::tr("image de %1 octets : celle d'une EEPROM %2, %3 ou %4 en fait %5, %6 ou %7")
            .arg(fileBytes.size())
            .arg(QLatin1String(kEepromTypeNames[0]), QLatin1String(kEepromTypeNames[1]),
                 QLatin1String(kEepromTypeNames[2]))
            .arg(imageFileSize(0))
            .arg(imageFileSize(1))
            .arg(imageFileSize(2)));
}

PlaylistResult playlistFromImage(const EepromImage& image, int eepromType, bool exact) {
    if (eepromTypeName(eepromType).isEmpty())
        return failed(fieldError("eeprom", TextPlaylistTexts::tr("type %1 inconnu").arg(eepromType)));
    // Views just the part of the image that this type can hold; the type was checked above because
    // the capacity depends on it.
    const QByteArrayView bytes(reinterpret_cast<const char*>(image.data()),
                               qsizetype(eepromCapacity(eepromType)));
    return playlistFromImageBytes(bytes, eepromType, exact);
}

BytesResult imageFileToJson(QByteArrayView fileBytes) {
    const PlaylistResult playlist = playlistFromImageFile(fileBytes);
    if (!playlist.ok()) return {{}, playlist.error};
    return playlistToJson(playlist.playlist);
}

BytesResult jsonToImageFile(QByteArrayView json) {
    const PlaylistResult playlist = playlistFromJson(json);
    if (!playlist.ok()) return {{}, playlist.error};
    // No further check is needed, as playlistFromJson returns a playlist that has passed them.
    return {imageFileBytes(playlist.playlist), {}};
}

PlaylistResult readPlaylistJsonFile(const QString& fileName) {
    const BytesResult bytes = readFileBytes(fileName, kMaxJsonBytes);
    // This error already names the file, unlike those of playlistFromJson, which get the name
    // added below.
    if (!bytes.ok()) return failed(bytes.error);
    PlaylistResult result = playlistFromJson(bytes.bytes);
    if (!result.ok()) result.error = fileError(fileName, result.error);
    return result;
}

PlaylistResult readPlaylistFile(const QString& fileName) {
    // The extension is judged before the disk is touched, and it alone selects the reader.
    const FileKind kind = kindOf(fileName);
    if (kind == FileKind::Unknown) return failed(unknownKindError(fileName));
    if (kind == FileKind::Json) return readPlaylistJsonFile(fileName);
    // Bounds what is loaded; playlistFromImageFile then finds the type from the size.
    const BytesResult bytes = readFileBytes(fileName, kEepromImageSize);
    if (!bytes.ok()) return failed(bytes.error);
    PlaylistResult result = playlistFromImageFile(bytes.bytes);
    if (!result.ok()) result.error = fileError(fileName, result.error);
    return result;
}

QString writePlaylistFile(const QString& fileName, const Playlist& playlist) {
    const FileKind kind = kindOf(fileName);
    if (kind == FileKind::Unknown) return unknownKindError(fileName);
    BytesResult bytes;
    if (kind == FileKind::Json) {
        bytes = playlistToJson(playlist);
    } else {
        // imageFileBytes does not check, so the binary branch does it here, while playlistToJson
        // checks for itself.
        bytes.error = checkPlaylist(playlist);
        if (bytes.ok()) bytes.bytes = imageFileBytes(playlist);
    }
    // Any failure so far returns before the target is opened, so an existing file keeps its
    // content.
    if (!bytes.ok()) return fileError(fileName, bytes.error);
    return writeFileAtomically(fileName, bytes.bytes);
}

QString convertPlaylistFile(const QString& inName, const QString& outName) {
    // The output name is tested first, so an unsupported one fails before the input is read. The
    // two extensions choose the direction, and JSON to JSON rewrites a script in its normal form.
    if (kindOf(outName) == FileKind::Unknown) return unknownKindError(outName);
    const PlaylistResult playlist = readPlaylistFile(inName);
    if (!playlist.ok()) return playlist.error;
    return writePlaylistFile(outName, playlist.playlist);
}

} // namespace borv
