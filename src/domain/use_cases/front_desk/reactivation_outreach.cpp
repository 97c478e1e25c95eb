#include "domain/use_cases/front_desk/reactivation_outreach.h"

#include "core/errors/app_error_kind.h"
#include "core/json/ordered_json.h"
#include "core/utils/json_extract.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvik {

namespace {

const QRegularExpression &placeholder()
{
    static const QRegularExpression re(QStringLiteral("\\{\\s*(?:name|نام)\\s*\\}"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

QString reasonSentence(OutreachReason reason, bool persian)
{
    switch (reason) {
    case OutreachReason::treatment:
        return persian ? QStringLiteral("درمانی برای شما برنامه\u200Cریزی شده که هنوز زمان آن تعیین نشده است؛ "
                                        "خوشحال می\u200Cشویم نوبت آن را هماهنگ کنیم.")
                       : QStringLiteral("you have treatment we'd planned that isn't booked yet — we'd be glad to get "
                                        "it scheduled for you.");
    case OutreachReason::recall:
        return persian ? QStringLiteral("زمان معاینهٔ دوره\u200Cای شما فرارسیده است؛ خوشحال می\u200Cشویم دوباره شما را "
                                        "ببینیم.")
                       : QStringLiteral("you're due for a routine check-up — we'd love to see you again.");
    case OutreachReason::general: break;
    }
    return persian ? QStringLiteral("مدتی از آخرین مراجعهٔ شما گذشته است؛ خوشحال می\u200Cشویم دوباره شما را ببینیم.")
                   : QStringLiteral("it's been a while since your last visit — we'd love to see you again.");
}

QString contextSentence(OutreachReason reason)
{
    switch (reason) {
    case OutreachReason::treatment:
        return QStringLiteral("They have dental treatment that was planned but not yet scheduled.");
    case OutreachReason::recall: return QStringLiteral("They are overdue for a routine check-up / recall visit.");
    case OutreachReason::general: break;
    }
    return QStringLiteral("It has been a while since their last visit.");
}

std::optional<json::Object> objectIn(const QString &text)
{
    if (const auto whole = json::parse(text.trimmed()); whole && whole->isObject())
        return whole->toObject();
    if (const auto cut = extractBalancedJsonObject(text))
        if (const auto inner = json::parse(*cut); inner && inner->isObject())
            return inner->toObject();
    return std::nullopt;
}

} // namespace

OutreachReason outreachReasonOf(const ReactivationCandidate &candidate)
{
    if (candidate.unscheduled > 0)
        return OutreachReason::treatment;
    if (candidate.recall >= 1)
        return OutreachReason::recall;
    return OutreachReason::general;
}

OutreachDraft buildReactivationDraft(const ReactivationCandidate &candidate, const QString &clinicName, bool persian)
{
    const QString clinic = clinicName.trimmed();
    const QString name = candidate.name.trimmed();
    const QString reason = reasonSentence(outreachReasonOf(candidate), persian);
    OutreachDraft d;
    if (persian) {
        d.subject = QStringLiteral("وقت آن رسیده که دوباره به شما خوش\u200Cآمد بگوییم");
        d.body = reason + QStringLiteral(" برای تعیین نوبت با ما تماس بگیرید.");
        d.greeting = name.isEmpty() ? QStringLiteral("سلام،") : QStringLiteral("سلام ") + name + QStringLiteral("،");
        d.signOff = clinic.isEmpty() ? QStringLiteral("مطب دندانپزشکی") : QStringLiteral("با احترام،\n") + clinic;
    } else {
        d.subject = QStringLiteral("We'd love to welcome you back");
        d.body = reason.left(1).toUpper() + reason.mid(1) + QStringLiteral(" Get in touch with us to book a visit.");
        d.greeting = name.isEmpty() ? QStringLiteral("Hello,") : QStringLiteral("Hello ") + name + QStringLiteral(",");
        d.signOff = clinic.isEmpty() ? QStringLiteral("Your dental clinic") : QStringLiteral("Warm regards,\n") + clinic;
    }
    return d;
}

QString buildReactivationPrompt(const ReactivationCandidate &candidate, const QString &clinicName, bool persian)
{
    QString clinic = clinicName.trimmed();
    if (clinic.isEmpty())
        clinic = persian ? QStringLiteral("کلینیک دندانپزشکی") : QStringLiteral("the dental clinic");
    const QString language =
        persian ? QStringLiteral("Persian (formal, friendly)") : QStringLiteral("English (warm, friendly)");
    const QStringList lines{
        QStringLiteral("You are a friendly dental front-desk assistant writing a SHORT message that"),
        QStringLiteral("invites a patient back, on behalf of \"") + clinic + QStringLiteral("\"."),
        QStringLiteral("Context (for tone only — DO NOT mention money, balances, amounts, or specific"),
        QStringLiteral("clinical details): ") + contextSentence(outreachReasonOf(candidate)),
        QString(),
        QStringLiteral("Write in ") + language
            + QStringLiteral(". Write ONLY the message itself: 2–3 warm sentences inviting them"),
        QStringLiteral("to book a visit. No greeting line and no sign-off — the clinic's own greeting"),
        QStringLiteral("and signature are added around your text. No pressure, no medical claims, no"),
        QStringLiteral("prices. You are not told the patient's name: if you refer to them by name,"),
        QStringLiteral("write the placeholder {name} instead. Use the clinic name and the"),
        QStringLiteral("placeholder exactly as written above — never translate, transliterate, or alter"),
        QStringLiteral("either."),
        QStringLiteral("Also write a short subject line."),
        QStringLiteral("Respond ONLY with JSON: {\"subject\":\"...\",\"body\":\"...\"}"),
    };
    QString out;
    for (const QString &line : lines)
        out += line + QLatin1Char('\n');
    return out;
}

OutreachDraft parseOutreachDraft(const QString &answer)
{
    OutreachDraft d;
    if (const auto object = objectIn(answer)) {
        d.subject = object->value(QStringLiteral("subject")).toString().trimmed();
        d.body = object->value(QStringLiteral("body")).toString().trimmed();
    }
    return d;
}

QString fillOutreachName(const QString &text, const QString &patientName)
{
    const QString name = patientName.trimmed();
    if (!name.isEmpty()) {
        QString out;
        qsizetype from = 0;
        for (auto it = placeholder().globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(from, m.capturedStart() - from) + name;
            from = m.capturedEnd();
        }
        return out + text.mid(from);
    }
    static const QRegularExpression withBlanks(QStringLiteral("[ \\t]*") + placeholder().pattern(),
                                               placeholder().patternOptions());
    return QString(text).remove(withBlanks).trimmed();
}

OutreachDraft OutreachDraft::withName(const QString &patientName) const
{
    OutreachDraft d = *this;
    d.subject = fillOutreachName(subject, patientName);
    d.body = fillOutreachName(body, patientName);
    return d;
}

bool OutreachDraft::isComplete() const
{
    return !subject.trimmed().isEmpty() && !body.trimmed().isEmpty();
}

QString OutreachDraft::textAround(const QString &editedBody) const
{
    QStringList parts{greeting.trimmed(), editedBody.trimmed(), signOff.trimmed()};
    parts.removeAll(QString());
    return parts.join(QStringLiteral("\n\n"));
}

bool canSendOutreach(const QString &body, bool busy, bool channelReady, bool subjectNeeded, const QString &subject)
{
    return channelReady && !busy && !body.trimmed().isEmpty() && (!subjectNeeded || !subject.trimmed().isEmpty());
}

bool outreachFailedOffline(bool deviceOffline, std::exception_ptr error)
{
    return deviceOffline || (error && classifyError(error) == AppErrorKind::offline);
}

} // namespace orvik
