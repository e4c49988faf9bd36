#pragma once
// borvctl's texts, under one translation context: French in the sources, English from the catalogue.

#include <QCoreApplication>

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(borvctl)
};
