#include "domain/rx/rx_document_lines.h"

#include <QTimeZone>

#include "domain/rx/rx_test_texts.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rxtest;

namespace {

Medication med(const char *name, const char *dosage, const char *dose, const char *frequency, const char *duration,
               const char *quantity)
{
    return Medication{u(name), u(dosage), u(frequency), u(duration), u(dose), u(quantity), {}, {}};
}

} // namespace

TEST(RxDocumentLines, ScriptDateAndNumber)
{
    const QDateTime written(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const QDateTime signedAt(QDate(2026, 3, 2), QTime(11, 30), Qt::UTC);
    struct Case {
        const char *name;
        const char *status;
        std::optional<QDateTime> signedAt;
        QDateTime printed;
    };
    const Case cases[] = {
        {"signed", "signed", signedAt, signedAt},
        {"signed written loosely", "SIGNED ", signedAt, signedAt},
        {"signed without a time", "signed", std::nullopt, written},
        {"draft with a time", "draft", signedAt, written},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Prescription p;
        p.date = written;
        p.status = u(c.status);
        p.signedAt = c.signedAt;
        EXPECT_EQ(rxScriptDate(p), c.printed);
    }
    EXPECT_EQ(rxScriptNumber(u("3f2a9c1e-77b4-4c1e-9d2a-0b5e6f7a8c9d")), u("3F2A9C1E"));
    EXPECT_EQ(rxScriptNumber(u("ab-12")), u("AB12"));
    EXPECT_EQ(rxScriptNumber(QString()), QString());
    EXPECT_EQ(rxScriptNumber(u("نسخه-۱۲")), QString());
}

TEST(RxDocumentLines, CatalogueLookup)
{
    EXPECT_EQ(catalogDrugNamed(u("amoxicillin"))->key, u("amoxicillin"));
    EXPECT_EQ(catalogDrugNamed(u("  Amoxicillin "))->key, u("amoxicillin"));
    EXPECT_EQ(catalogDrugNamed(u("آموکسی\u200Cسیلین"))->key, u("amoxicillin"));
    EXPECT_EQ(catalogDrugNamed(u("آموکسیسیلین")), std::nullopt);
    EXPECT_EQ(catalogDrugNamed(u("Amoxil")), std::nullopt);
    EXPECT_EQ(catalogDrugNamed(u("  ")), std::nullopt);
}

TEST(RxDocumentLines, LinesInTheDocumentsLanguage)
{
    struct Case {
        const char *name;
        Medication line;
        bool fa;
        RxDocumentLine printed;
    };
    const Case cases[] = {
        {"a catalogue drug in Persian",
         med("Amoxicillin", "500 mg", "1 capsule", "Three times daily", "7 days", "21"),
         true,
         {u("۵۰۰ میلی\u200Cگرم"), u("۱ کپسول"), u("۷ روز"), u("روزی سه بار"), u("Amoxicillin"), u("آموکسی\u200Cسیلین"),
          u("۲۱")}},
        {"a Persian line in English",
         med("آموکسی\u200Cسیلین", "۵۰۰ میلی\u200Cگرم", "۱ قرص", "روزی سه بار", "۷ روز", "۲۱"),
         false,
         {u("500 mg"), u("1 tablet"), u("7 days"), u("Three times daily"), std::nullopt, u("Amoxicillin"), u("21")}},
        {"an unknown drug keeps its texts",
         med(" Herbal rinse ", " 2 drops ", "two tablets", "after meals", "until better", " 10 "),
         true,
         {u("2 drops"), u("two tablets"), u("until better"), u("after meals"), std::nullopt, u("Herbal rinse"), u("۱۰")}},
        {"a catalogue drug in English has nothing beneath",
         med("Ibuprofen", "400 mg", "1 tablet", "tds", "5 days", "15"),
         false,
         {u("400 mg"), u("1 tablet"), u("5 days"), u("tds"), std::nullopt, u("Ibuprofen"), u("15")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(medicationForDocument(c.line, c.fa), c.printed);
    }
}

TEST(RxDocumentLines, StrengthAndDoseInTheirColumns)
{
    const Medication freeText = rxLineForDocument(med("X", "one tablet", "", "", "", ""));
    EXPECT_EQ(freeText.dosage, QString());
    EXPECT_EQ(freeText.dose, u("one tablet"));
    const Medication strength = rxLineForDocument(med("X", " 500 mg ", "", "", "", ""));
    EXPECT_EQ(strength.dosage, u("500 mg"));
    EXPECT_EQ(strength.dose, QString());
    const Medication both = rxLineForDocument(med("X", "a little", "2", "", "", ""));
    EXPECT_EQ(both.dosage, u("a little"));
    EXPECT_EQ(both.dose, u("2"));
}
