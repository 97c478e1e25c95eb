#pragma once

#include "domain/settings/setting_spec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvik {

class AppLocalizations;

// The input rules of the setting editors and their problem texts. Pure; no widgets.

// The whole number typed: digits made Latin, grouping marks dropped, then "-?[0-9]+" that fits 64 bits.
std::optional<qint64> parseTypedInt(const QString &text);
// parseTypedInt within the spec's bounds (no minimum reads as 0, no maximum as unbounded).
std::optional<qint64> settingIntValue(const SettingSpec &spec, const QString &text);
std::optional<QString> settingNumberProblem(const AppLocalizations &l10n, const SettingSpec &spec, const QString &text);
std::optional<QString> settingTextProblem(const AppLocalizations &l10n, const SettingSpec &spec, const QString &text);
QString settingProblemText(const AppLocalizations &l10n, const SettingSpec &spec, SettingProblem problem);
bool looksLikeEmail(const QString &text);

enum class TagProblem { comma, duplicate };
// The problem, if any, and the text as it would be added (digits made Latin, trimmed).
std::pair<std::optional<TagProblem>, QString> checkNewTag(const QStringList &tags, const QString &typed);
QString tagProblemText(const AppLocalizations &l10n, TagProblem problem);

// "{length}/{maximum}" from 80 % of the maximum on, Persian digits in Persian; else nothing.
std::optional<QString> nearCapCounter(bool persian, int length, int maximum);

// The hour drop-down's items: minimum..maximum plus an outside current value, ascending.
QList<qint64> hourItems(const SettingSpec &spec, const QVariant &current);
// "08:00", Persian digits in Persian.
QString hourLabel(bool persian, qint64 hour);

QString weekdayLabel(const AppLocalizations &l10n, int weekday);
// The days shown selected: the value's days, or all seven for an empty value.
QList<int> selectedWeekdays(const QVariant &value);
// The new list after toggling `day`, in display order; none when it would leave no day.
std::optional<QList<int>> toggleWeekday(const QList<int> &displayOrder, const QList<int> &selected, int day);
// The options selected after toggling one, in the spec's order.
QStringList toggleOption(const QStringList &options, const QStringList &selected, const QString &option);

} // namespace orvik
