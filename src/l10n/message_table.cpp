#include "l10n/message_table.h"

namespace orvik {

MessageArg messageArgCount(MessageLanguage lang, const char *name, qint64 value)
{
    return {name, formatCount(lang, value), static_cast<double>(value)};
}

MessageArg messageArgNumber(MessageLanguage lang, const char *name, double value)
{
    return {name, formatNumber(lang, value), value};
}

MessageArg messageArgText(MessageLanguage, const char *name, const QString &value)
{
    return {name, value, 0};
}

namespace {

template <class Name>
const MessageArg *findArg(std::initializer_list<MessageArg> args, Name name)
{
    for (const MessageArg &arg : args) {
        if (name == QLatin1String(arg.name))
            return &arg;
    }
    return nullptr;
}

QString formText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

QString renderMessage(MessageLanguage lang, const MessageForms &forms, std::initializer_list<MessageArg> args)
{
    QString pattern = formText(forms.otherForm);
    if (forms.pluralBy) {
        const MessageArg *by = findArg(args, QLatin1String(forms.pluralBy));
        PluralForms choice{pattern, std::nullopt, std::nullopt};
        if (forms.oneForm)
            choice.one = formText(forms.oneForm);
        if (forms.zeroForm)
            choice.zero = formText(forms.zeroForm);
        pattern = pluralOf(lang, by ? by->number : 0, choice);
    }
    if (args.size() == 0)
        return pattern;
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(QLatin1Char('{'), i);
        if (open < 0)
            break;
        const qsizetype close = pattern.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        out += QStringView(pattern).mid(i, open - i);
        if (const MessageArg *arg = findArg(args, QStringView(pattern).mid(open + 1, close - open - 1)))
            out += arg->text;
        else
            out += QStringView(pattern).mid(open, close - open + 1);
        i = close + 1;
    }
    out += QStringView(pattern).mid(i);
    return out;
}

const std::vector<MessageEntry> &messageTable()
{
    static const std::vector<MessageEntry> table{
#define ORVIK_TEXT(name, params, en, fa) MessageEntry{#name, {ORVIK_L10N_EACH(ORVIK_L10N_SPEC, params)}, en, fa},
#include "l10n/areas/area_tables.def"
#include "l10n/areas/all_texts.def"
#undef ORVIK_TEXT
    };
    return table;
}

} // namespace orvik
