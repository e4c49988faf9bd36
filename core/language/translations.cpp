#include "core/language/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace borv {
namespace {

// Owned by the application object, so that none outlives it; a new choice removes them.
std::vector<QPointer<QTranslator>>& installed() {
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
}

// A missing catalogue leaves those texts in their source language: the program's French, or the
// toolkit's English where Debian's qt6-translations-l10n is not installed.
void add(const QString& file, const QString& folder, bool required) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder)) {
        if (required) qWarning("BorvQt: no translation %s in %s", qPrintable(file), qPrintable(folder));
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed().emplace_back(translator);
}

} // namespace

Language chooseLanguage(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        switch (QLocale(name).language()) {
        case QLocale::French:
            return Language::French;
        case QLocale::English:
            return Language::English;
        default:
            break;
        }
    }
    return Language::French;
}

void installTranslations(Language language, bool withToolkit) {
    for (const QPointer<QTranslator>& translator : installed()) {
        if (!translator) continue;
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
    installed().clear();
    if (language == Language::English)
        add(QStringLiteral("borvqt_en"), QStringLiteral(":/i18n"), true);
    else if (withToolkit)
        add(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath), false);
}

Language installSystemTranslations(bool withToolkit) {
    const Language language = chooseLanguage(QLocale::system().uiLanguages());
    installTranslations(language, withToolkit);
    return language;
}

} // namespace borv
