#pragma once

// The text matching and tables behind the prescription safety rules, shared by the checks and the
// patient facts. Not for screens: they go through rx_safety.h.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik::rx_internal {

// A pattern written in ECMAScript form: "\s" gets ECMAScript's white space, "\uXXXX" becomes
// "\x{XXXX}", an unescaped "$" outside a class is the very end. "\d", "\w" and "\b" stay ASCII.
QRegularExpression ecmaPattern(const QString &source, bool caseInsensitive = false);
bool isEcmaSpace(QChar c);

// Arabic yeh and kaf to Persian, alef forms and hamza-yeh folded, spaces, joiners and tatweel removed.
QString faKey(const QString &text);
// Yeh and kaf folded; every run of joiners, tatweel and white space one space.
QString faPlain(const QString &text);
// Yeh and kaf folded, spaces and joiners one space, edge punctuation removed.
QString noneKey(const QString &text);
// Lower-cased, an allergy note in parentheses removed, trimmed.
QString medText(const QString &text);
QStringList splitParts(const QString &text);
QStringList tokenizeAllergies(const QString &text);
bool isNoAllergy(const QString &part);
QStringList classesFor(const QString &text);
std::optional<QString> primaryDrug(const QString &text);
bool sameDrug(const QString &a, const QString &b);
bool anyUndenied(const QString &text, const QRegularExpression &word, const QRegularExpression &before,
                 const QRegularExpression &after);
// Substring test that ignores an occurrence lying inside a longer name it is not about
// ("statin" inside "nystatin", "sulfa" inside "sulfate").
bool containsName(const QString &text, const QString &word);

struct DrugClass {
    QString key;
    QStringList en;
    QStringList fa;
};
struct WholeWord {
    QString word;
    QStringList classes;
};
struct DoseLimit {
    QString key;
    QString labelEn;
    QString labelFa;
    QStringList words;
    double maxDailyMg = 0;
    std::optional<int> maxDays;
};
struct Interaction {
    QString first;
    QString second;
    QString reason;
};

// The tables, in their order (the order is behaviour).
const QList<DrugClass> &drugClasses();
const QList<WholeWord> &wholeWords();
const QStringList &classWordsEn();
const QStringList &classWordsFa();
const QList<DoseLimit> &doseLimits();
const DoseLimit *doseLimit(const QString &key);
const QStringList &noneWords();
const QStringList &allergyWordsEn();
const QStringList &allergyWordsFa();
const QStringList &medicationUseFa();
const QStringList &instructionFa();
const QStringList &fillerWords();
const QList<Interaction> &interactions();
const QStringList &duplicateClasses();
const QStringList &crossReactionPair();
const QStringList &interactionOnlyClasses();
// The longer names that hide a class word or an allergy text inside them.
const QStringList &containingNames();

// The patterns, in their ECMAScript source form.
struct PatternSources {
    QString noKnownAllergyPhrase;
    QString medicationUseEn;
    QString instructionEn;
    QString pregnancyWordEn;
    QString deniedBeforeEn;
    QString deniedAfterEn;
    QString pregnancyWordFa;
    QString deniedBeforeFa;
    QString deniedAfterFa;
    QString allergyNote;
    QString partSeparator;
};
const PatternSources &patternSources();

} // namespace orvik::rx_internal
