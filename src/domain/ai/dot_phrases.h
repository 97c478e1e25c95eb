#pragma once

#include "domain/entities/clinical_record.h"

#include <QList>
#include <QPair>
#include <QString>

namespace orvik {

// Token (".exam") to expansion, in insertion order; setting a present token replaces its text in place.
class DotPhraseMap {
public:
    void set(const QString &token, const QString &expansion);
    const QList<QPair<QString, QString>> &entries() const { return entries_; }
    bool operator==(const DotPhraseMap &) const = default;

private:
    QList<QPair<QString, QString>> entries_;
};

// The note editor's built-in phrases in the interface language.
DotPhraseMap builtInDotPhrases(bool fa);

struct DotPhrases {
    // Every token that stands alone (not after a letter, digit, "_", joiner or full stop; not before a
    // letter, digit, "_" or joiner) replaced by its expansion, ignoring case; the longest token wins.
    static QString expand(const QString &text, const DotPhraseMap &phrases);
};

// The built-in map with the clinic's macros laid over it; of two macros of one token the later wins.
DotPhraseMap mergeDotPhraseMacros(const DotPhraseMap &builtIn, const QList<DotPhraseMacro> &macros);

// Lower case, no white space, one leading full stop; "" when nothing is left.
QString normalizeDotPhraseToken(const QString &typed);

} // namespace orvik
