#include "presentation/features/settings/rules/setting_rules.h"

#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "core/utils/text_input_formatters.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_texts.h"

#include <QRegularExpression>

namespace orvik {

namespace {

// An integer setting without a maximum is bounded by what the server column holds.
constexpr qint64 kUnboundedMaximum = 2147483648LL;

QString normalizedTag(const QString &text)
{
    return latinDigits(text).trimmed();
}

} // namespace

std::optional<qint64> parseTypedInt(const QString &text)
{
    QString s;
    for (QChar c : latinDigits(text))
        if (!isTypedGrouping(c))
            s += c;
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    if (!whole.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> settingIntValue(const SettingSpec &spec, const QString &text)
{
    const auto value = parseTypedInt(text);
    if (!value || *value < spec.min.value_or(0) || (spec.max && *value > *spec.max))
        return std::nullopt;
    return value;
}

std::optional<QString> settingNumberProblem(const AppLocalizations &l10n, const SettingSpec &spec, const QString &text)
{
    if (!parseTypedInt(text))
        return l10n.settingProblemWholeNumber();
    if (settingIntValue(spec, text))
        return std::nullopt;
    return l10n.settingProblemRange(spec.min.value_or(0), spec.max.value_or(kUnboundedMaximum));
}

bool looksLikeEmail(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^[^\s@,;<>]+@[^\s@,;<>]+\.[^\s@,;<>]+$)"));
    return shape.match(text.trimmed()).hasMatch();
}

std::optional<QString> settingTextProblem(const AppLocalizations &l10n, const SettingSpec &spec, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (spec.key == QStringLiteral("emailReplyTo") && !trimmed.isEmpty() && !looksLikeEmail(trimmed))
        return l10n.settingProblemEmail();
    if (const auto problem = spec.problemFor(trimmed))
        return settingProblemText(l10n, spec, *problem);
    return std::nullopt;
}

QString settingProblemText(const AppLocalizations &l10n, const SettingSpec &spec, SettingProblem problem)
{
    switch (problem) {
    case SettingProblem::comma: return l10n.settingProblemComma();
    case SettingProblem::empty:
        if (spec.kind == SettingKind::weekdays)
            return l10n.settingProblemNoDay();
        if (spec.key == QStringLiteral("currencySymbol"))
            return l10n.settingProblemNoCurrency();
        return l10n.settingProblemNoChair();
    case SettingProblem::tooLong: return l10n.settingProblemTooLong(spec.maxChars.value_or(0));
    }
    return {};
}

std::pair<std::optional<TagProblem>, QString> checkNewTag(const QStringList &tags, const QString &typed)
{
    const QString text = normalizedTag(typed);
    if (text.contains(QLatin1Char(',')))
        return {TagProblem::comma, text};
    for (const QString &tag : tags)
        if (normalizedTag(tag) == text)
            return {TagProblem::duplicate, text};
    return {std::nullopt, text};
}

QString tagProblemText(const AppLocalizations &l10n, TagProblem problem)
{
    return problem == TagProblem::comma ? l10n.settingProblemComma() : l10n.settingProblemDuplicateChair();
}

std::optional<QString> nearCapCounter(bool persian, int length, int maximum)
{
    if (maximum <= 0 || length * 10 < maximum * 8)
        return std::nullopt;
    const QString counter = QString::number(length) + QLatin1Char('/') + QString::number(maximum);
    return persian ? faDigits(counter) : counter;
}

QList<qint64> hourItems(const SettingSpec &spec, const QVariant &current)
{
    QList<qint64> items;
    const qint64 low = spec.min.value_or(0);
    const qint64 high = spec.max.value_or(24);
    for (qint64 h = low; h <= high; ++h)
        items << h;
    bool whole = false;
    const qint64 value = current.toLongLong(&whole);
    if (whole && !items.contains(value)) {
        items << value;
        std::sort(items.begin(), items.end());
    }
    return items;
}

QString hourLabel(bool persian, qint64 hour)
{
    const QString text = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
    return persian ? faDigits(text) : text;
}

QString weekdayLabel(const AppLocalizations &l10n, int weekday)
{
    switch (weekday) {
    case 1: return l10n.settingWeekday1();
    case 2: return l10n.settingWeekday2();
    case 3: return l10n.settingWeekday3();
    case 4: return l10n.settingWeekday4();
    case 5: return l10n.settingWeekday5();
    case 6: return l10n.settingWeekday6();
    case 7: return l10n.settingWeekday7();
    default: return QString::number(weekday);
    }
}

QList<int> selectedWeekdays(const QVariant &value)
{
    QList<int> days;
    for (const QVariant &day : value.toList())
        days << day.toInt();
    if (days.isEmpty())
        return {1, 2, 3, 4, 5, 6, 7};
    return days;
}

std::optional<QList<int>> toggleWeekday(const QList<int> &displayOrder, const QList<int> &selected, int day)
{
    QList<int> next;
    for (int d : displayOrder) {
        const bool on = d == day ? !selected.contains(d) : selected.contains(d);
        if (on)
            next << d;
    }
    if (next.isEmpty())
        return std::nullopt;
    return next;
}

QStringList toggleOption(const QStringList &options, const QStringList &selected, const QString &option)
{
    QStringList next;
    for (const QString &o : options) {
        const bool on = o == option ? !selected.contains(o) : selected.contains(o);
        if (on)
            next << o;
    }
    return next;
}

} // namespace orvik
