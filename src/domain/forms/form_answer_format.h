#pragma once

#include "domain/entities/form_answers.h"
#include "domain/entities/form_field.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

using FormDateFormatter = std::function<QString(const QDateTime &)>;
using FormMoneyFormatter = std::function<QString(double)>;
using FormAnswerRenderer = std::function<QString(const FormFieldDef &, const json::Value &)>;

// The answer as display text; "" for no answer or a value of the wrong kind.
QString renderAnswer(const FormFieldDef &field, const json::Value &value, bool fa, const FormDateFormatter &formatDate);
// The first three answered questions as "label: answer".
QString summarizeAnswers(const QList<FormFieldDef> &fields, const FormAnswers &answers, bool fa,
                         const FormAnswerRenderer &render);
// renderAnswer, with number answers through the money formatter (the money field) or in the language's digits.
QString formatFormAnswer(const FormFieldDef &field, const json::Value &value, bool fa,
                         const FormDateFormatter &formatDate, const FormMoneyFormatter &formatMoney);
bool isMoneyField(const FormFieldDef &field);
// Digits in the language's form; decimal and group separators only between two digits.
QString localizeDigits(const QString &text, bool fa);
// Digits with optional group separators and one decimal part, in any digit form; none otherwise.
std::optional<double> parseTypedAmount(const QString &text);
// A text answer read as an ISO-8601 date or date-time.
std::optional<QDateTime> parseIsoDate(const json::Value &value);
// "yyyy-MM-dd".
QString formatIsoDate(const QDateTime &dateTime);

} // namespace orvik
