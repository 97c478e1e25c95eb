#include "domain/rx/rx_warning_words.h"

#include "domain/rx/rx_safety.h"
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"

#include <cmath>

namespace orvik {

namespace {

QString pick(bool isFa, const char16_t *en, const char16_t *fa)
{
    return QString::fromUtf16(isFa ? fa : en);
}

MessageLanguage languageOf(const AppLocalizations &l10n)
{
    return l10n.localeName() == QLatin1String("fa") ? MessageLanguage::fa : MessageLanguage::en;
}

QString allergyWords(const QString &code, bool isFa)
{
    if (code == QLatin1String("crossReactive"))
        return pick(isFa, u" — possible cross-reaction with recorded allergy: ",
                    u" — احتمال واکنش متقاطع با حساسیت ثبت‌شده: ");
    return pick(isFa, u" despite recorded allergy: ", u" با وجود حساسیت ثبت‌شده: ");
}

QString uncheckedWords(bool isFa)
{
    return pick(isFa, u"Signed without an allergy check (records unavailable)",
                u"بدون بررسی حساسیت امضا شد (سوابق در دسترس نبود)");
}

} // namespace

QString rxPatientFactorWords(const QString &code, bool isFa)
{
    struct Row {
        const char *code;
        const char16_t *en;
        const char16_t *fa;
    };
    static const Row rows[] = {
        {"opioidChild", u" — an opioid for a child under 12", u" — داروی مخدر برای کودک زیر ۱۲ سال"},
        {"tetracyclineChild", u" — a tetracycline under 8 stains the teeth for good",
         u" — تتراسایکلین زیر ۸ سال دندان را برای همیشه رنگی می‌کند"},
        {"tetracyclinePregnancy", u" — a tetracycline in pregnancy", u" — تتراسایکلین در بارداری"},
        {"nsaidPregnancy", u" — an NSAID in pregnancy", u" — ضدالتهاب غیراستروئیدی در بارداری"},
        {"childDose", u" — a fixed strength for a child: dose by weight",
         u" — قدرت ثابت برای کودک؛ دوز را بر اساس وزن تعیین کنید"},
        {"bleedingDisorderNsaid", u" — an NSAID with a bleeding disorder", u" — ضدالتهاب غیراستروئیدی با اختلال خونریزی"},
        {"kidneyNsaid", u" — an NSAID with kidney disease", u" — ضدالتهاب غیراستروئیدی با بیماری کلیه"},
        {"asthmaNsaid", u" — an NSAID with asthma", u" — ضدالتهاب غیراستروئیدی با آسم"},
        {"liverAcetaminophen", u" — acetaminophen with liver disease: a lower maximum",
         u" — استامینوفن با بیماری کبد؛ حداکثر دوز کمتر"},
        {"epilepsyTramadol", u" — tramadol lowers the seizure threshold (epilepsy)",
         u" — ترامادول آستانهٔ تشنج را پایین می‌آورد (صرع)"},
    };
    for (const Row &row : rows) {
        if (code == QLatin1String(row.code))
            return pick(isFa, row.en, row.fa);
    }
    return pick(isFa, u" — check against this patient's record", u" — با پروندهٔ این بیمار بررسی کنید");
}

QString rxInteractionReasonWords(const QString &code, bool isFa)
{
    struct Row {
        const char *code;
        const char16_t *en;
        const char16_t *fa;
    };
    static const Row rows[] = {
        {"bleeding", u"increased bleeding risk", u"افزایش خطر خونریزی"},
        {"toxicity", u"increased drug toxicity", u"افزایش سمیت دارو"},
        {"myopathy", u"muscle injury risk", u"خطر آسیب عضلانی"},
        {"serotonin", u"serotonin syndrome risk", u"خطر سندرم سروتونین"},
        {"respiratory", u"risk of suppressed breathing", u"خطر سرکوب تنفس"},
    };
    for (const Row &row : rows) {
        if (code == QLatin1String(row.code))
            return pick(isFa, row.en, row.fa);
    }
    return pick(isFa, u"may interact", u"ممکن است تداخل داشته باشد");
}

QString rxDuplicateWords(const QString &code, bool isFa)
{
    if (code == QLatin1String("sameDrug"))
        return pick(isFa, u" — the same drug twice", u" — یک دارو دو بار");
    return pick(isFa, u" — two drugs of the same kind", u" — دو داروی هم‌گروه");
}

QString rxDoseWords(const AppLocalizations &l10n, const RxAcknowledgement &ack, const RxDrugNamer &drugName, bool isFa,
                    const RxRunWrapper &wrap)
{
    const MessageLanguage lang = languageOf(l10n);
    const QString name = wrap(drugName(ack.name));
    const QString ingredient = rxIngredientLabel(ack.with.trimmed(), isFa);
    const QString label = ingredient.isEmpty() ? name : wrap(ingredient);
    const auto number = [lang](double v) { return formatNumber(lang, v); };
    // Day counts print as whole days: 10.6 days of a course is 10 days.
    const auto days = [lang](double v) { return formatNumber(lang, std::trunc(v)); };

    if (ack.code == QLatin1String("overDailyMax") && ack.value && ack.limit) {
        if (isFa)
            return label + QStringLiteral(" — روزانه ") + number(*ack.value)
                + QStringLiteral(" میلی\u200Cگرم، بیش از حداکثر روزانهٔ ") + number(*ack.limit)
                + QStringLiteral(" میلی\u200Cگرم");
        return label + QStringLiteral(" — ") + number(*ack.value) + QStringLiteral(" mg a day, above the ")
            + number(*ack.limit) + QStringLiteral(" mg daily maximum");
    }
    if (ack.code == QLatin1String("overMaxDays") && ack.limit) {
        if (!ack.value) {
            if (isFa)
                return label + QStringLiteral(" — دورهٔ مصرف پایانی ندارد؛ حد آن ") + days(*ack.limit)
                    + QStringLiteral(" روز است");
            return label + QStringLiteral(" — the course has no end; the limit is ") + days(*ack.limit)
                + QStringLiteral(" days");
        }
        if (isFa)
            return label + QStringLiteral(" — ") + days(*ack.value) + QStringLiteral(" روز، بیش از حد ")
                + days(*ack.limit) + QStringLiteral(" روز");
        return label + QStringLiteral(" — ") + days(*ack.value) + QStringLiteral(" days, longer than the ")
            + days(*ack.limit) + QStringLiteral("-day limit");
    }
    if (ack.code == QLatin1String("doseMissing"))
        return name
            + pick(isFa, u" — a concentration with no amount per dose", u" — غلظت نوشته شده اما مقدار هر نوبت نه");
    if (ack.code == QLatin1String("perKg"))
        return name
            + pick(isFa, u" — a per-kg dose with no amount written",
                   u" — دوز بر حسب وزن، بدون مقدار نوشته‌شده");
    return label + pick(isFa, u" — check the dose", u" — دوز را بررسی کنید");
}

QStringList rxAcknowledgementWords(const AppLocalizations &l10n, const QList<RxAcknowledgement> &acks,
                                   const RxDrugNamer &drugName, bool isFa, const RxRunWrapper &wrap)
{
    const QList<RxAcknowledgement> distinct = distinctRxAcknowledgements(acks);
    QStringList lines;
    for (const RxAcknowledgement &ack : distinct) {
        const QString other = ack.with.trimmed();
        if (ack.kind == QLatin1String("allergy")) {
            lines.append(wrap(drugName(ack.name)) + allergyWords(ack.code, isFa) + wrap(other));
        } else if (ack.kind == QLatin1String("interaction")) {
            lines.append(wrap(drugName(ack.name)) + QStringLiteral(" + ") + wrap(drugName(other))
                         + QStringLiteral(" — ") + rxInteractionReasonWords(ack.code, isFa));
        } else if (ack.kind == QLatin1String("duplicate")) {
            lines.append(wrap(drugName(ack.name)) + QStringLiteral(" + ") + wrap(drugName(other))
                         + rxDuplicateWords(ack.code, isFa));
        } else if (ack.kind == QLatin1String("dose")) {
            lines.append(rxDoseWords(l10n, ack, drugName, isFa, wrap));
        } else if (ack.kind == QLatin1String("patient")) {
            lines.append(wrap(drugName(ack.name)) + rxPatientFactorWords(ack.code, isFa));
        } else if (ack.kind == QLatin1String("unchecked")) {
            lines.append(uncheckedWords(isFa));
        } else {
            QStringList parts;
            const QString name = drugName(ack.name);
            if (!name.isEmpty())
                parts.append(wrap(name));
            if (!other.isEmpty())
                parts.append(wrap(other));
            lines.append(parts.join(QStringLiteral(" — ")));
        }
    }
    QStringList reasons;
    for (const RxAcknowledgement &ack : distinct) {
        const QString reason = ack.reason.trimmed();
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons.append(reason);
    }
    for (const QString &reason : reasons)
        lines.append(pick(isFa, u"Reason: ", u"دلیل: ") + wrap(reason));
    return lines;
}

} // namespace orvik
