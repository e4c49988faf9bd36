#pragma once
// borvctl's texts, under one translation context: French in the sources, English from the catalogue.

#include "core/language/translations.h"

#include <QCoreApplication>
#include <QLocale>

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(borvctl)
public:
    // The language the texts are shown in, set once at start.
    static inline borv::Language language = borv::Language::French;

    // A number in a sentence as that language writes it: "25,5" in French, "25.5" in English.
    // What goes into JSON keeps the dot.
    static QString decimal(double value, int decimals) {
        QLocale locale(language == borv::Language::French ? QLocale::French : QLocale::English);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'f', decimals);
    }
};
