#include "core/playlist/arabicshaping.h"

#include <unicode/ushape.h>

#include <algorithm>

namespace borv {
namespace {

// Reverses by code point so that a surrogate pair stays a valid pair.
void reverseCharacters(QString& text) {
    std::reverse(text.begin(), text.end());
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && text.at(i + 1).isHighSurrogate()) {
            std::swap(text[i], text[i + 1]);
            ++i;
        }
    }
}

// ICU over a run of text; on an ICU error the run is kept as it was.
QString icuShape(const QChar* source, qsizetype length, uint32_t options) {
    const auto* src = reinterpret_cast<const UChar*>(source);
    const auto srcLength = int32_t(length);
    // Shaping with grow-shrink never lengthens; the spare room only saves a second call if it did.
    QString result(length + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t written = u_shapeArabic(src, srcLength, reinterpret_cast<UChar*>(result.data()),
                                    int32_t(result.size()), options, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result = QString(written, Qt::Uninitialized);
        error = U_ZERO_ERROR;
        written = u_shapeArabic(src, srcLength, reinterpret_cast<UChar*>(result.data()),
                                int32_t(result.size()), options, &error);
    }
    if (U_FAILURE(error)) return QString(source, length);
    result.truncate(written);
    return result;
}

constexpr uint32_t kShapeOptions =
    U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR | U_SHAPE_LENGTH_GROW_SHRINK;
constexpr uint32_t kUnshapeOptions =
    U_SHAPE_LETTERS_UNSHAPE | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR | U_SHAPE_LENGTH_GROW_SHRINK;

constexpr char16_t kFirstForm = 0xFE70;
constexpr char16_t kLastUnshapedForm = 0xFEF4; // the lam-alef ligatures follow

bool isUnshapedForm(QChar c) {
    return c.unicode() >= kFirstForm && c.unicode() <= kLastUnshapedForm;
}

} // namespace

void shapeArabic(QString& text) {
    if (text.isEmpty()) return;
    reverseCharacters(text);
    text = icuShape(text.constData(), text.size(), kShapeOptions);
}

void unshapeArabic(QString& text) {
    // ICU's table, applied to runs without ligatures only, so nothing expands.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isUnshapedForm(text.at(end)))
            ++end;
        if (end == i) {
            result += text.at(i++);
            continue;
        }
        result += icuShape(text.constData() + i, end - i, kUnshapeOptions);
        i = end;
    }
    reverseCharacters(result);
    text = result;
}

} // namespace borv
