#pragma once
// A member of a JSON document's top object replaced in its bytes, everything else kept byte for
// byte: the user's key order, spacing and blank lines survive a change made through the API.
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>

namespace borv::service {

// Where the value of the top object's member `key` is in the document: [begin, end). The last
// one when the key is given twice (as the reader takes it); nullopt when there is none, or the
// bytes are not a JSON object.
struct JsonSpan {
    qsizetype begin = 0, end = 0;
};
std::optional<JsonSpan> topMemberValue(QByteArrayView json, QByteArrayView key);

// The document with the member's value replaced by `value`, laid out as its place in the file
// asks: indented as the member's line is (one step being that line's indentation), on one line
// where the member does not start a line. A member not there is added last. nullopt when the
// bytes are not a JSON object.
std::optional<QByteArray> replaceTopMember(QByteArrayView json, QByteArrayView key, const QJsonValue& value);

} // namespace borv::service
