#include "domain/forms/form_answer_format.h"

#include <QDate>
#include <QRegularExpression>

namespace orvik {

namespace {

// 0-9 of a Latin, Persian or Arabic-Indic digit; -1 for any other character.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= 0x06F0 && u <= 0x06F9)
        return u - 0x06F0;
    if (u >= 0x0660 && u <= 0x0669)
        return u - 0x0660;
    return -1;
}

QString optionLabel(const FormFieldDef &field, const json::Value &value, bool fa)
{
    const QString v = value.textForm();
    if (v.isEmpty())
        return {};
    for (const FormFieldOption &o : field.options) {
        if (o.value == v) {
            const QString &label = fa ? o.labelFa : o.labelEn;
            return label.isEmpty() ? v : label;
        }
    }
    return v;
}

} // namespace

QString renderAnswer(const FormFieldDef &field, const json::Value &value, bool fa, const FormDateFormatter &formatDate)
{
    if (value.isNull())
        return {};
    switch (field.type) {
    case FormFieldType::section:
    case FormFieldType::statement:
        return {};
    case FormFieldType::shortText:
    case FormFieldType::longText:
    case FormFieldType::number:
        return value.textForm().trimmed();
    case FormFieldType::date: {
        const std::optional<QDateTime> date = parseIsoDate(value);
        return date ? formatDate(*date) : QString();
    }
    case FormFieldType::yesNo:
        if (!value.isBool())
            return {};
        if (value.toBool())
            return fa ? QStringLiteral("بله") : QStringLiteral("Yes");
        return fa ? QStringLiteral("خیر") : QStringLiteral("No");
    case FormFieldType::choice:
        return optionLabel(field, value, fa);
    case FormFieldType::multiChoice: {
        if (!value.isArray())
            return {};
        QStringList labels;
        for (const json::Value &item : value.toArray()) {
            const QString label = optionLabel(field, item, fa);
            if (!label.trimmed().isEmpty())
                labels.append(label);
        }
        return labels.join(fa ? QStringLiteral("، ") : QStringLiteral(", "));
    }
    case FormFieldType::acknowledge:
        if (value.isBool() && value.toBool())
            return fa ? QStringLiteral("تأیید شد") : QStringLiteral("Agreed");
        return {};
    }
    return {};
}

QString summarizeAnswers(const QList<FormFieldDef> &fields, const FormAnswers &answers, bool fa,
                         const FormAnswerRenderer &render)
{
    QStringList entries;
    for (const FormFieldDef &field : fields) {
        if (entries.size() == 3)
            break;
        if (field.type == FormFieldType::section || field.type == FormFieldType::statement
            || field.type == FormFieldType::acknowledge)
            continue;
        const QString answer = render(field, answers.value(field.key));
        if (answer.isEmpty())
            continue;
        entries.append((fa ? field.labelFa : field.labelEn) + QStringLiteral(": ") + answer);
    }
    return entries.join(fa ? QStringLiteral("، ") : QStringLiteral(" · "));
}

QString formatFormAnswer(const FormFieldDef &field, const json::Value &value, bool fa,
                         const FormDateFormatter &formatDate, const FormMoneyFormatter &formatMoney)
{
    const QString text = renderAnswer(field, value, fa, formatDate);
    if (field.type != FormFieldType::number || text.isEmpty())
        return text;
    if (isMoneyField(field)) {
        if (const std::optional<double> amount = parseTypedAmount(text))
            return formatMoney(*amount);
    }
    return localizeDigits(text, fa);
}

bool isMoneyField(const FormFieldDef &field)
{
    return field.type == FormFieldType::number && field.key == QLatin1String("estimated_total");
}

QString localizeDigits(const QString &text, bool fa)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int digit = digitValue(c);
        if (digit >= 0) {
            out.append(fa ? QChar(char16_t(0x06F0 + digit)) : QChar(char16_t(u'0' + digit)));
            continue;
        }
        const bool betweenDigits =
            i > 0 && i + 1 < text.size() && digitValue(text[i - 1]) >= 0 && digitValue(text[i + 1]) >= 0;
        if (betweenDigits && (c == QLatin1Char('.') || c == QChar(0x066B))) {
            out.append(fa ? QChar(0x066B) : QChar(u'.'));
        } else if (betweenDigits && (c == QLatin1Char(',') || c == QChar(0x066C))) {
            out.append(fa ? QChar(0x066C) : QChar(u','));
        } else {
            out.append(c);
        }
    }
    return out;
}

std::optional<double> parseTypedAmount(const QString &text)
{
    QString s;
    for (const QChar c : text.trimmed()) {
        const int digit = digitValue(c);
        if (digit >= 0)
            s.append(QChar(char16_t(u'0' + digit)));
        else if (c == QLatin1Char(',') || c == QChar(0x066C))
            continue;
        else if (c == QChar(0x066B))
            s.append(QLatin1Char('.'));
        else
            s.append(c);
    }
    static const QRegularExpression shape(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!shape.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double amount = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return amount;
}

std::optional<QDateTime> parseIsoDate(const json::Value &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dateTime.isValid())
        return dateTime;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    return std::nullopt;
}

QString formatIsoDate(const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace orvik
