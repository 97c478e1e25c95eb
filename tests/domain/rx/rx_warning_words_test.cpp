#include "domain/rx/rx_safety.h"
#include "domain/rx/rx_warning_words.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Brackets show where the document wrapper ran; the namer turns a known drug into its catalogue name.
QString wrap(const QString &s)
{
    return QStringLiteral("[") + s + QStringLiteral("]");
}
QString namer(const QString &s)
{
    return s.trimmed() == QLatin1String("amox") ? QStringLiteral("Amoxicillin") : s.trimmed();
}

RxAcknowledgement ack(const char *kind, const char *name, const char *with, const char *code,
                      std::optional<double> value = {}, std::optional<double> limit = {}, const char *reason = "")
{
    return RxAcknowledgement{QString::fromUtf8(name),
                             QString::fromUtf8(kind),
                             QString::fromUtf8(with),
                             QString::fromUtf8(code),
                             value,
                             limit,
                             QString::fromUtf8(reason),
                             QStringLiteral("u1")};
}

struct Catalogues {
    std::shared_ptr<const AppLocalizations> en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    std::shared_ptr<const AppLocalizations> fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
};

QStringList words(const AppLocalizations &l10n, const QList<RxAcknowledgement> &acks, bool isFa)
{
    return rxAcknowledgementWords(l10n, acks, namer, isFa, wrap);
}

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(RxWarningWords, OneLinePerWarningKindInBothLanguages)
{
    const Catalogues c;
    struct Case {
        RxAcknowledgement ack;
        const char *en;
        const char *fa;
    };
    const Case cases[] = {
        {ack("allergy", "amox", " penicillin ", "crossReactive"),
         "[Amoxicillin] — possible cross-reaction with recorded allergy: [penicillin]",
         "[Amoxicillin] — احتمال واکنش متقاطع با حساسیت ثبت‌شده: [penicillin]"},
        {ack("allergy", "amox", "penicillin", "named"), "[Amoxicillin] despite recorded allergy: [penicillin]",
         "[Amoxicillin] با وجود حساسیت ثبت‌شده: [penicillin]"},
        {ack("allergy", "amox", "   ", "named"), "[Amoxicillin] despite recorded allergy: []",
         "[Amoxicillin] با وجود حساسیت ثبت‌شده: []"},
        {ack("interaction", "warfarin", "amox", "bleeding"), "[warfarin] + [Amoxicillin] — increased bleeding risk",
         "[warfarin] + [Amoxicillin] — افزایش خطر خونریزی"},
        {ack("interaction", "a", "b", "respiratory"), "[a] + [b] — risk of suppressed breathing",
         "[a] + [b] — خطر سرکوب تنفس"},
        {ack("interaction", "a", "b", "strange"), "[a] + [b] — may interact", "[a] + [b] — ممکن است تداخل داشته باشد"},
        {ack("duplicate", "a", "b", "sameDrug"), "[a] + [b] — the same drug twice", "[a] + [b] — یک دارو دو بار"},
        {ack("duplicate", "a", "b", "sameClass"), "[a] + [b] — two drugs of the same kind",
         "[a] + [b] — دو داروی هم‌گروه"},
        {ack("patient", "tramadol", "", "epilepsyTramadol"),
         "[tramadol] — tramadol lowers the seizure threshold (epilepsy)",
         "[tramadol] — ترامادول آستانهٔ تشنج را پایین می‌آورد (صرع)"},
        {ack("patient", "doxy", "", "tetracyclineChild"), "[doxy] — a tetracycline under 8 stains the teeth for good",
         "[doxy] — تتراسایکلین زیر ۸ سال دندان را برای همیشه رنگی "
         "می‌کند"},
        {ack("patient", "x", "", "somethingNew"), "[x] — check against this patient's record",
         "[x] — با پروندهٔ این بیمار بررسی کنید"},
        {ack("unchecked", "x", "", ""), "Signed without an allergy check (records unavailable)",
         "بدون بررسی حساسیت امضا شد (سوابق در دسترس نبود)"},
        {ack("other", "amox", "", ""), "[Amoxicillin]", "[Amoxicillin]"},
        {ack("other", "amox", " note ", ""), "[Amoxicillin] — [note]", "[Amoxicillin] — [note]"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.en);
        EXPECT_EQ(words(*c.en, {k.ack}, false), QStringList{u(k.en)});
        EXPECT_EQ(words(*c.fa, {k.ack}, true), QStringList{u(k.fa)});
    }
}

TEST(RxWarningWords, DoseLinesNameTheIngredientAndFormatNumbers)
{
    const Catalogues c;
    struct Case {
        RxAcknowledgement ack;
        const char *en;
        const char *fa;
    };
    const Case cases[] = {
        {ack("dose", "Tylenol 500", "acetaminophen", "overDailyMax", 6000, 4000),
         "[Acetaminophen] — 6,000 mg a day, above the 4,000 mg daily maximum",
         "[استامینوفن] — روزانه ۶٬۰۰۰ میلی‌گرم، بیش از حداکثر روزانهٔ ۴٬۰۰۰ "
         "میلی‌گرم"},
        {ack("dose", "Tylenol 500", "acetaminophen", "overDailyMax", 4500.5, std::nullopt),
         "[Acetaminophen] — check the dose", "[استامینوفن] — دوز را بررسی کنید"},
        {ack("dose", "Toradol", "ketorolac", "overMaxDays", 10.6, 7),
         "[Ketorolac] — 10 days, longer than the 7-day limit", "[کتورولاک] — ۱۰ روز، بیش از حد ۷ روز"},
        {ack("dose", "Toradol", "ketorolac", "overMaxDays", std::nullopt, 5),
         "[Ketorolac] — the course has no end; the limit is 5 days",
         "[کتورولاک] — دورهٔ مصرف پایانی ندارد؛ حد آن ۵ روز است"},
        {ack("dose", "Toradol", "ketorolac", "overMaxDays", 9, std::nullopt), "[Ketorolac] — check the dose",
         "[کتورولاک] — دوز را بررسی کنید"},
        {ack("dose", "amox", "", "doseMissing"), "[Amoxicillin] — a concentration with no amount per dose",
         "[Amoxicillin] — غلظت نوشته شده اما مقدار هر نوبت نه"},
        {ack("dose", "amox", "", "perKg"), "[Amoxicillin] — a per-kg dose with no amount written",
         "[Amoxicillin] — دوز بر حسب وزن، بدون مقدار نوشته‌شده"},
        // An ingredient without a dose-limit row falls back to the drug's own name.
        {ack("dose", "amox", "aspirin", "overDailyMax", 1.25, 1),
         "[Amoxicillin] — 1.25 mg a day, above the 1 mg daily maximum",
         "[Amoxicillin] — روزانه ۱٫۲۵ میلی‌گرم، بیش از حداکثر روزانهٔ ۱ "
         "میلی‌گرم"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.en);
        EXPECT_EQ(words(*c.en, {k.ack}, false), QStringList{u(k.en)});
        EXPECT_EQ(words(*c.fa, {k.ack}, true), QStringList{u(k.fa)});
    }
}

TEST(RxWarningWords, RepeatsAndReasonsAreCollapsed)
{
    const Catalogues c;
    const QList<RxAcknowledgement> acks{
        ack("interaction", "warfarin", "aspirin", "bleeding", {}, {}, "  benefit outweighs  "),
        ack("interaction", "aspirin", "warfarin", "bleeding", {}, {}, "other"), // same pair reversed: dropped
        ack("unchecked", "", "", "", {}, {}, ""),
        ack("unchecked", "x", "", "", {}, {}, "ignored"), // any second unchecked: dropped
        ack("patient", "ibuprofen", "", "asthmaNsaid", {}, {}, "benefit outweighs"),
        ack("dose", "a", "", "perKg", {}, {}, "   "),
        ack("dose", "b", "", "perKg"), // empty with: the names tell doses apart
    };
    EXPECT_EQ(words(*c.en, acks, false),
              (QStringList{u("[warfarin] + [aspirin] — increased bleeding risk"),
                           u("Signed without an allergy check (records unavailable)"),
                           u("[ibuprofen] — an NSAID with asthma"), u("[a] — a per-kg dose with no amount written"),
                           u("[b] — a per-kg dose with no amount written"), u("Reason: [benefit outweighs]")}));
    EXPECT_EQ(words(*c.fa, {acks.first()}, true).last(), u("دلیل: [benefit outweighs]"));
}

TEST(RxWarningWords, DistinctDosesCompareIngredientAndValue)
{
    const QList<RxAcknowledgement> acks{
        ack("dose", "Tylenol", "acetaminophen", "overDailyMax", 6000, 4000),
        ack("dose", "Panadol", "acetaminophen", "overDailyMax", 6000, 4000), // same ingredient and amount
        ack("dose", "Panadol", "acetaminophen", "overDailyMax", 5000, 4000),
        ack("allergy", "amox", "penicillin", "crossReactive"),
        ack("allergy", "amox", "penicillin", "named"),
    };
    const auto distinct = distinctRxAcknowledgements(acks);
    ASSERT_EQ(distinct.size(), 4);
    EXPECT_EQ(distinct.at(0).name, QStringLiteral("Tylenol"));
    EXPECT_EQ(*distinct.at(1).value, 5000);
}

TEST(RxIngredientLabel, KnownKeysInBothLanguagesAndNothingOtherwise)
{
    EXPECT_EQ(rxIngredientLabel(QStringLiteral("mefenamic"), true), u("مفنامیک اسید"));
    EXPECT_EQ(rxIngredientLabel(QStringLiteral("mefenamic"), false), u("Mefenamic acid"));
    EXPECT_EQ(rxIngredientLabel(QStringLiteral("aspirin"), false), QString());
    EXPECT_EQ(rxIngredientLabel(QStringLiteral("Codeine"), false), QString());
}
