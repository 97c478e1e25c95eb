#include "domain/rx/drug_catalog.h"
#include "domain/rx/rx_readers.h"

#include "domain/rx/rx_test_texts.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rxtest;

namespace {

const DrugEntry &entry(const char *key)
{
    for (const DrugEntry &e : DrugCatalog::builtIn().entries()) {
        if (e.key == QLatin1String(key))
            return e;
    }
    ADD_FAILURE() << "no entry " << key;
    return DrugCatalog::builtIn().entries().first();
}

QStringList keys(const QList<DrugEntry> &entries)
{
    QStringList out;
    for (const DrugEntry &e : entries)
        out.append(e.key);
    return out;
}

std::optional<double> value(const std::optional<RxExact> &x)
{
    return x ? std::optional<double>(x->toDouble()) : std::nullopt;
}

} // namespace

TEST(DrugCatalog, CatalogueDrugBecomesAPrescriptionLine)
{
    const Medication en = entry("amoxicillin").toMedication(false);
    EXPECT_EQ(en.name, u("Amoxicillin"));
    EXPECT_EQ(en.dosage, u("500 mg"));
    EXPECT_EQ(en.frequency, u("Three times daily"));
    EXPECT_EQ(en.duration, u("7 days"));
    EXPECT_EQ(en.dose, u("1 capsule"));
    EXPECT_EQ(en.quantity, u("21"));
    EXPECT_EQ(en.form, u("capsule"));
    EXPECT_EQ(en.code, u("amoxicillin"));

    const Medication fa = entry("amoxicillin").toMedication(true);
    EXPECT_EQ(fa.name, u("آموکسی\u200Cسیلین"));
    EXPECT_EQ(fa.dosage, u("۵۰۰ میلی\u200Cگرم"));
    EXPECT_EQ(fa.frequency, u("روزی سه بار"));
    EXPECT_EQ(fa.duration, u("۷ روز"));
    EXPECT_EQ(fa.dose, u("۱ کپسول"));
    EXPECT_EQ(fa.quantity, u("۲۱"));
    EXPECT_EQ(fa.form, u("capsule"));
    EXPECT_EQ(fa.code, u("amoxicillin"));

    const Medication premed = entry("amoxicillin-premed").toMedication(false);
    EXPECT_EQ(premed.dose, QString());
    EXPECT_EQ(premed.quantity, QString());
    EXPECT_EQ(premed.dosage, u("2 g"));
    EXPECT_EQ(premed.frequency, u("1 hour before the appointment"));
    EXPECT_EQ(premed.duration, u("Single dose"));

    const Medication nystatin = entry("nystatin").toMedication(false);
    EXPECT_EQ(nystatin.dose, QString());
    EXPECT_EQ(nystatin.quantity, QString());

    // A chosen sig and duration replace the defaults.
    const Medication ibuprofen = entry("ibuprofen").toMedication(false, u("bd"), u("d3"));
    EXPECT_EQ(ibuprofen.frequency, u("Twice daily"));
    EXPECT_EQ(ibuprofen.quantity, u("6"));
    EXPECT_EQ(entry("clindamycin-premed").noteFa, u("برای حساسیت به پنی\u200Cسیلین"));
}

TEST(DrugCatalog, SuggestedQuantity)
{
    struct Case {
        const char *name;
        const char *dose, *frequency, *duration;
        bool fa;
        const char *quantity;
    };
    const Case cases[] = {
        {"range counts its top", "1-2", "Every 6 hours", "5 days", false, "40"},
        {"half rounds up", "half", "tds", "5 days", false, "8"},
        {"decimal count is exact", "0.2", "tds", "5 days", false, "3"},
        {"Persian digits and words", "۲ قرص", "روزی ۲ بار", "۱ هفته", true, "۲۸"},
        {"Persian decimal separator", "۰٫۵", "bd", "10 days", false, "10"},
        {"millilitres have no count", "5 ml", "tds", "5 days", false, ""},
        {"a mass is no count", "500 mg", "tds", "5 days", false, ""},
        {"zero", "0", "tds", "5 days", false, ""},
        {"empty dose", "", "tds", "5 days", false, ""},
        {"as needed", "1", "As needed", "5 days", false, ""},
        {"until finished", "1", "tds", "Until finished", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rxSuggestedQuantity(u(c.dose), u(c.frequency), u(c.duration), c.fa), u(c.quantity));
    }
}

TEST(DrugCatalog, DosesPerDayAndCourseDays)
{
    struct Frequency {
        const char *text;
        std::optional<int> perDay;
    };
    const Frequency frequencies[] = {
        {"every 5 hours", 5},
        {"q30h", std::nullopt},
        {"As needed", std::nullopt},
        {"3 times a day", 3},
        {"روزی ۲ بار", 2},
        {"TWICE DAILY", 2},
        {"twice daily", 2},
        {"هر ۴ ساعت", 6},
        {"۳ بار در روز", 3},
        {"q8h", 3},
        {"every four hours", std::nullopt},
        {"bd after meals", 2},
        {"0 times a day", 0},
        {"Single dose", 1},
        {"", std::nullopt},
    };
    for (const Frequency &f : frequencies) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(rxDosesPerDay(u(f.text)), f.perDay);
    }
    struct Duration {
        const char *text;
        std::optional<int> days;
    };
    const Duration durations[] = {
        {"2 weeks", 14},
        {"3 months", 90},
        {"1 month", 30},
        {"Until finished", std::nullopt},
        {"۱۰ روز", 10},
        {"۲ هفته", 14},
        {"7d", 7},
        {"As needed", std::nullopt},
        {"for a while", std::nullopt},
    };
    for (const Duration &d : durations) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(rxCourseDays(u(d.text)), d.days);
    }
}

TEST(DrugCatalog, StrengthsAndDoses)
{
    struct Strength {
        const char *text;
        std::optional<RxStrengthKind> kind;
        std::vector<double> amountsMg;
        std::optional<double> perMl;
    };
    const Strength strengths[] = {
        {"20 mg/kg", RxStrengthKind::perKg, {}, std::nullopt},
        {"250 mg/5 ml", RxStrengthKind::concentration, {250}, 5},
        {"100000 units/ml", RxStrengthKind::concentration, {}, 1},
        {"0.2%", RxStrengthKind::other, {}, std::nullopt},
        {"5000 ppm", RxStrengthKind::other, {}, std::nullopt},
        {"1 tsp in a glass", std::nullopt, {}, std::nullopt},
        {"۵۰۰ میلی\u200Cگرم", RxStrengthKind::mass, {500}, std::nullopt},
        {"300/20 mg", RxStrengthKind::mass, {300, 20}, std::nullopt},
        {"1 g", RxStrengthKind::mass, {1000}, std::nullopt},
        {"250 mcg", RxStrengthKind::mass, {0.25}, std::nullopt},
        {"۱۲۰ میلی\u200Cگرم/۵ میلی\u200Cلیتر", RxStrengthKind::concentration, {120}, 5},
        {"5 mgs", std::nullopt, {}, std::nullopt},
    };
    for (const Strength &s : strengths) {
        SCOPED_TRACE(s.text);
        const auto parsed = parseRxStrength(u(s.text));
        EXPECT_EQ(looksLikeStrength(u(s.text)), s.kind.has_value());
        if (!s.kind) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->kind, *s.kind);
        std::vector<double> amounts;
        for (const RxExact &a : parsed->amountsMg)
            amounts.push_back(a.toDouble());
        EXPECT_EQ(amounts, s.amountsMg);
        EXPECT_EQ(value(parsed->perMl), s.perMl);
    }
    struct Dose {
        const char *text;
        std::optional<double> count;
        std::optional<double> ml;
        bool none;
    };
    const Dose doses[] = {
        {"2", 2, std::nullopt, false},
        {"1-2 tablets", 2, std::nullopt, false},
        {"5 ml", std::nullopt, 5, false},
        {"5-10 cc", std::nullopt, 10, false},
        {"۵ سی\u200Cسی", std::nullopt, 5, false},
        {"500 mg", std::nullopt, std::nullopt, true},
        {"two tablets", 2, std::nullopt, false},
        {"نیم قرص", 0.5, std::nullopt, false},
        {"یک قرص", 1, std::nullopt, false},
        {"someone", std::nullopt, std::nullopt, true},
        {"", std::nullopt, std::nullopt, true},
    };
    for (const Dose &d : doses) {
        SCOPED_TRACE(d.text);
        const auto parsed = parseRxDose(u(d.text));
        ASSERT_EQ(!parsed, d.none);
        if (parsed) {
            EXPECT_EQ(value(parsed->count), d.count);
            EXPECT_EQ(value(parsed->ml), d.ml);
        }
    }
    const Medication freeText{u("X"), u("one tablet"), {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(rxStrengthOf(freeText), QString());
    EXPECT_EQ(rxDoseOf(freeText), u("one tablet"));
    const Medication strength{u("X"), u(" 500 mg "), {}, {}, u(" 2 "), {}, {}, {}};
    EXPECT_EQ(rxStrengthOf(strength), u("500 mg"));
    EXPECT_EQ(rxDoseOf(strength), u("2"));
}

TEST(DrugCatalog, PersianStrengths)
{
    struct Case {
        const char *text;
        const char *fa;
    };
    const Case cases[] = {
        {"0.2%", "۰٫۲٪"},
        {"120 mg/5 ml", "۱۲۰ میلی\u200Cگرم/۵ میلی\u200Cلیتر"},
        {"20 mg/kg", "۲۰ میلی\u200Cگرم/kg"},
        {"5000 ppm", "۵۰۰۰ ppm"},
        {"250 mcg", "۲۵۰ میکروگرم"},
        {"1 g", "۱ گرم"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(localizeStrength(u(c.text), true), u(c.fa));
        EXPECT_EQ(localizeStrength(u(c.text), false), u(c.text));
    }
}

TEST(DrugCatalog, SearchRankingAndLabels)
{
    const QList<DrugEntry> all = DrugCatalog::builtIn().search(QString());
    ASSERT_EQ(all.size(), 47);
    EXPECT_EQ(all.first().key, u("amoxicillin"));
    EXPECT_EQ(all.last().key, u("hydroxyzine"));
    EXPECT_EQ(keys(DrugCatalog::builtIn().search(u("augmentin"))), QStringList{u("co-amoxiclav")});
    EXPECT_EQ(keys(DrugCatalog::builtIn().search(u("FLAGYL"))), QStringList{u("metronidazole")});
    // Persian typed with Arabic yeh and kaf still finds the entry.
    EXPECT_EQ(keys(DrugCatalog::builtIn().search(u("كليندامايسين"))),
              (QStringList{u("clindamycin"), u("clindamycin-premed")}));
    const QStringList rinses = keys(DrugCatalog::builtIn().search(QString(), DrugCategory::rinse));
    EXPECT_EQ(rinses,
              (QStringList{u("chlorhexidine"), u("chlorhexidine-gel"), u("benzydamine"), u("triamcinolone-paste"),
                           u("lidocaine-gel"), u("tranexamic-rinse"), u("fluoride-rinse"), u("high-fluoride-paste"),
                           u("saline-rinse"), u("peroxide-rinse")}));
    EXPECT_TRUE(DrugCatalog::builtIn().search(u("augmentin"), DrugCategory::analgesic).isEmpty());

    EXPECT_TRUE(rankFrequentDrugs({}).isEmpty());
    const QHash<QString, int> counts{
        {u("ibuprofen"), 5}, {u("amoxicillin"), 2}, {u("diazepam"), 9}, {u("naproxen"), 2},    {u("fluconazole"), 1},
        {u("ketorolac"), 7}, {u("tramadol"), 3},    {u("nystatin"), 4}, {u("not-a-drug"), 50}, {u("celecoxib"), 0}};
    EXPECT_EQ(
        keys(rankFrequentDrugs(counts)),
        (QStringList{u("diazepam"), u("ketorolac"), u("ibuprofen"), u("nystatin"), u("tramadol"), u("amoxicillin")}));

    EXPECT_EQ(sigCodeForLabel(u("Single dose"), false), u("stat"));
    EXPECT_EQ(durationCodeForLabel(u("Single dose"), false), u("once"));
    EXPECT_EQ(sigCodeForLabel(u("تک\u200Cدوز"), true), u("stat"));
    EXPECT_EQ(durationCodeForLabel(u("تک\u200Cدوز"), false), u("once"));
    EXPECT_EQ(sigCodeForLabel(u("  three TIMES daily "), true), u("tds"));
    EXPECT_EQ(sigCodeForLabel(u(""), false), std::nullopt);
    EXPECT_EQ(sigCodeForLabel(u("after meals"), false), std::nullopt);
    EXPECT_EQ(sigLabel(u("tds"), true), u("روزی سه بار"));
    EXPECT_EQ(sigLabel(u("unknown"), false), QString());
    EXPECT_EQ(durationLabel(u("once"), true), u("تک\u200Cدوز"));
}
