#include "core/fonts/fonts.h"

#include <QCoreApplication>

namespace borv {

QString fontTitle(int code) {
    const SignFont* font = signFont(code);
    // The titles were first the editor's own texts; their translations stay in its context.
    return font ? QCoreApplication::translate("BorvQtDialog", font->title) : QString();
}

QString fontName(int code) {
    const SignFont* font = signFont(code);
    return font ? QString::fromLatin1(font->name) : QString();
}

int fontFromName(const QString& name) {
    for (int code = 0; code < kFontCount; ++code)
        if (name == QLatin1String(kFonts[code].name)) return code;
    return -1;
}

} // namespace borv
