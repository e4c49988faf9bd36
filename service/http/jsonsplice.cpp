#include "service/http/jsonsplice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace borv::service {

namespace {

// A reader of a JSON text's structure only: where each value starts and ends. The text is known
// to parse (the service read it); any surprise gives up rather than guessing.
struct Scanner {
    QByteArrayView s;
    qsizetype i = 0;
    bool failed = false;
    int depth = 0; // bounded as Qt's reader bounds it: a file edited meanwhile cannot run the stack out

    bool atEnd() const { return i >= s.size(); }
    char peek() const { return atEnd() ? '\0' : s[i]; }
    void space() {
        while (!atEnd() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
    }
    bool expect(char c) {
        space();
        if (peek() != c) return failed = true, false;
        ++i;
        return true;
    }
    // A string from its opening quote; the raw bytes between the quotes.
    QByteArrayView string() {
        if (peek() != '"') return failed = true, QByteArrayView();
        const qsizetype start = ++i;
        while (!atEnd() && s[i] != '"')
            i += s[i] == '\\' ? 2 : 1;
        if (atEnd()) return failed = true, QByteArrayView();
        return s.sliced(start, i++ - start);
    }
    void value() {
        space();
        switch (peek()) {
        case '"':
            string();
            return;
        case '{':
        case '[': {
            const char close = peek() == '{' ? '}' : ']';
            const bool object = close == '}';
            if (++depth > 1024) {
                failed = true;
                return;
            }
            ++i;
            space();
            if (peek() == close) {
                ++i;
                --depth;
                return;
            }
            while (!failed) {
                if (object) {
                    space();
                    string();
                    if (!expect(':')) return;
                }
                value();
                space();
                if (peek() == ',') {
                    ++i;
                    continue;
                }
                if (peek() == close) {
                    ++i;
                    --depth;
                    return;
                }
                failed = true;
            }
            return;
        }
        default: { // a number, true, false, null
            const qsizetype start = i;
            while (!atEnd() && QByteArrayView(",}] \t\r\n").indexOf(s[i]) < 0)
                ++i;
            if (i == start) failed = true;
        }
        }
    }
};

// The key as the reader takes it: escapes decoded.
QString keyText(QByteArrayView raw) {
    if (!raw.contains('\\')) return QString::fromUtf8(raw);
    return QJsonDocument::fromJson("[\"" + raw.toByteArray() + "\"]").array().at(0).toString();
}

struct TopObject {
    std::optional<JsonSpan> found;
    qsizetype keyAt = -1;     // where the found member's key starts
    qsizetype lastEnd = -1;   // after the last member's value (-1: no member)
    qsizetype lastKeyAt = -1; // where the last member's key starts
    qsizetype closeAt = -1;   // the closing brace
};

std::optional<TopObject> scanTop(QByteArrayView json, QByteArrayView key) {
    Scanner sc{json};
    TopObject top;
    const QString wanted = QString::fromUtf8(key);
    if (!sc.expect('{')) return {};
    sc.space();
    if (sc.peek() != '}') {
        while (true) {
            sc.space();
            const qsizetype keyAt = sc.i;
            const QByteArrayView name = sc.string();
            if (sc.failed || !sc.expect(':')) return {};
            sc.space();
            const qsizetype begin = sc.i;
            sc.value();
            if (sc.failed) return {};
            if (keyText(name) == wanted) {
                top.found = JsonSpan{begin, sc.i};
                top.keyAt = keyAt;
            }
            top.lastEnd = sc.i;
            top.lastKeyAt = keyAt;
            sc.space();
            if (sc.peek() == ',') {
                ++sc.i;
                continue;
            }
            break;
        }
    }
    sc.space();
    if (sc.peek() != '}') return {};
    top.closeAt = sc.i++;
    sc.space();
    if (!sc.atEnd()) return {};
    return top;
}

// The blanks that start the line `at` is on, when only blanks come before it there; nullopt else.
std::optional<QByteArray> lineIndent(QByteArrayView json, qsizetype at) {
    qsizetype start = at;
    while (start > 0 && json[start - 1] != '\n')
        --start;
    const QByteArrayView before = json.sliced(start, at - start);
    for (const char c : before)
        if (c != ' ' && c != '\t') return {};
    return before.toByteArray();
}

// The value as Qt lays it out (four spaces a level), each level one `step`, each line after the
// first after `indent`.
QByteArray laidOut(const QJsonValue& value, const std::optional<QByteArray>& indent) {
    QJsonDocument doc;
    if (value.isArray())
        doc = QJsonDocument(value.toArray());
    else if (value.isObject())
        doc = QJsonDocument(value.toObject());
    else
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).sliced(1);
    if (!indent || indent->isEmpty() ||
        (value.isArray() ? value.toArray().isEmpty() : value.toObject().isEmpty()))
        return doc.toJson(QJsonDocument::Compact);
    const QList<QByteArray> lines = doc.toJson(QJsonDocument::Indented).trimmed().split('\n');
    QByteArray out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == ' ')
            ++spaces;
        if (n > 0) {
            out += '\n';
            out += *indent;
        }
        out += indent->repeated(spaces / 4);
        out += line.sliced(spaces);
    }
    return out;
}

} // namespace

std::optional<JsonSpan> topMemberValue(QByteArrayView json, QByteArrayView key) {
    const std::optional<TopObject> top = scanTop(json, key);
    return top ? top->found : std::nullopt;
}

std::optional<QByteArray> replaceTopMember(QByteArrayView json, QByteArrayView key, const QJsonValue& value) {
    const std::optional<TopObject> top = scanTop(json, key);
    if (!top) return {};
    if (top->found) {
        const QByteArray bytes = laidOut(value, lineIndent(json, top->keyAt));
        return json.first(top->found->begin).toByteArray() + bytes +
               json.sliced(top->found->end).toByteArray();
    }
    // Added after the last member, on a line of its own where the members have theirs.
    const QByteArray name = QJsonDocument(QJsonArray{QString::fromUtf8(key)}).toJson(QJsonDocument::Compact);
    const QByteArray quoted = name.sliced(1, name.size() - 2);
    if (top->lastEnd < 0) {
        return json.first(top->closeAt).toByteArray() + quoted + ": " + laidOut(value, {}) +
               json.sliced(top->closeAt).toByteArray();
    }
    const std::optional<QByteArray> indent = lineIndent(json, top->lastKeyAt);
    const QByteArray member = quoted + ": " + laidOut(value, indent);
    return json.first(top->lastEnd).toByteArray() + (indent ? ",\n" + *indent : QByteArray(", ")) + member +
           json.sliced(top->lastEnd).toByteArray();
}

} // namespace borv::service
