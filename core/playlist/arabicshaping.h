#pragma once
// Arabic text for the sign's Arabic font: the sign draws left to right and has a glyph per contextual
// letter form, so typed (logical) text is reversed and shaped before it becomes sign codes.

#include <QString>

namespace borv {

// Logical order in, visual order with presentation forms (U+FE70..U+FEFC) out. The whole string is
// reversed, Latin and digits included: the sign has no bidirectional layout. Lam-alef pairs become one
// ligature, so the result may be shorter. Characters ICU does not shape pass unchanged.
void shapeArabic(QString& text);

// The inverse: presentation forms U+FE70..U+FEF4 back to base letters, then the order reversed.
// Lam-alef ligatures are left alone; text from sign codes never holds them.
void unshapeArabic(QString& text);

} // namespace borv
