#pragma once
// The language of the window and of borvctl. French is the program's own and the source of every
// text; English comes from the catalogue built from i18n/borvqt_en.ts. Qt's own dialogs follow the
// same language.

#include <QStringList>

namespace borv {

enum class Language { French, English };

// The first of the user's languages, in their order of preference (as QLocale::uiLanguages()
// gives them), that the program speaks; French when none is (the C locale among them).
Language chooseLanguage(const QStringList& uiLanguages);

// Puts the translators of that language into the application, in place of those put there
// before: the program's English catalogue, or (withToolkit) Qt's French one for the toolkit's
// dialogs. Needs the application object; texts already shown keep their language.
void installTranslations(Language language, bool withToolkit = true);

// The language of the user's locale settings (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), installed.
Language installSystemTranslations(bool withToolkit = true);

} // namespace borv
