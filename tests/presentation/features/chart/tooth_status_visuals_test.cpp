#include "presentation/features/chart/rules/tooth_status_visuals.h"

#include "data/local/config/clinic_config.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The clinic's status colours for one test, cleared after it.
struct ClinicColours {
    explicit ClinicColours(QMap<QString, QString> colours) { ClinicConfig::instance().toothStatusColors = colours; }
    ~ClinicColours() { ClinicConfig::instance().toothStatusColors.clear(); }
};

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

} // namespace

TEST(ToothStatusVisuals, StatusesReadThroughTheirSynonymsToOneColourAndLabel)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");
    struct Case {
        const char *status;
        QRgb colour;
        const char *english;
        QString persian;
    };
    const Case cases[] = {
        {"planned", 0xFFEF4444, "Planned", QStringLiteral("برنامه\u200Cریزی\u200Cشده")},
        {"Proposed", 0xFFEF4444, "Planned", QStringLiteral("برنامه\u200Cریزی\u200Cشده")},
        {"DIAGNOSED", 0xFFEF4444, "Planned", QStringLiteral("برنامه\u200Cریزی\u200Cشده")},
        {"done", 0xFF3B82F6, "Completed", QStringLiteral("انجام\u200Cشده")},
        {"in-progress", 0xFFF97316, "In progress", QStringLiteral("در حال انجام")},
        {"referred", 0xFF8B5CF6, "Referred", QStringLiteral("ارجاع\u200Cشده")},
        {" watch ", 0xFFEAB308, "Watch", QStringLiteral("تحت نظر")},
        {"", 0xFF38BDF8, "Existing", QStringLiteral("موجود")},
        {"no such status", 0xFF38BDF8, "Existing", QStringLiteral("موجود")},
    };
    for (const Case &c : cases) {
        const QString status = QString::fromUtf8(c.status);
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ToothStatusVisuals::color(status).rgba(), c.colour);
        EXPECT_EQ(ToothStatusVisuals::defaultColor(status).rgba(), c.colour);
        EXPECT_FALSE(ToothStatusVisuals::overrideColor(status));
        EXPECT_EQ(ToothStatusVisuals::label(*en, status), QString::fromUtf8(c.english));
        EXPECT_EQ(ToothStatusVisuals::label(*fa, status), c.persian);
    }
}

TEST(ToothStatusVisuals, AClinicColourTakesThePlaceOfTheBuiltInOneWhenItReads)
{
    struct Case {
        const char *text;
        std::optional<QRgb> override;
    };
    const Case cases[] = {
        {"#22C55E", 0xFF22C55E}, {"  22c55e ", 0xFF22C55E}, {"8022C55E", 0x8022C55E},
        {"22C55", std::nullopt}, {"#GGGGGG", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ClinicColours clinic({{QStringLiteral("PLANNED"), QString::fromLatin1(c.text)}});
        const auto read = ToothStatusVisuals::overrideColor(QStringLiteral("proposed"));
        ASSERT_EQ(read.has_value(), c.override.has_value());
        if (c.override) {
            EXPECT_EQ(read->rgba(), *c.override);
        }
        EXPECT_EQ(ToothStatusVisuals::color(QStringLiteral("planned")).rgba(), c.override.value_or(0xFFEF4444));
        // the defaults and the other statuses ignore the clinic
        EXPECT_EQ(ToothStatusVisuals::defaultColor(QStringLiteral("PLANNED")).rgba(), 0xFFEF4444u);
        EXPECT_EQ(ToothStatusVisuals::color(QStringLiteral("WATCH")).rgba(), 0xFFEAB308u);
    }
}

TEST(ToothNames, EveryKindOfToothHasItsAnatomicalNameInBothLanguages)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");
    struct Case {
        int tooth;
        const char *english;
        QString persian;
    };
    const Case cases[] = {
        {16, "Upper right first molar", QStringLiteral("آسیای بزرگ اول بالا راست")},
        {54, "Upper right primary first molar", QStringLiteral("آسیای بزرگ اول شیری بالا راست")},
        {85, "Lower right primary second molar", QStringLiteral("آسیای بزرگ دوم شیری پایین راست")},
        {38, "Lower left third molar (wisdom tooth)", QStringLiteral("آسیای سوم (عقل) پایین چپ")},
        {21, "Upper left central incisor", QStringLiteral("پیش میانی بالا چپ")},
        {13, "Upper right canine", QStringLiteral("نیش بالا راست")},
        {42, "Lower right lateral incisor", QStringLiteral("پیش کناری پایین راست")},
        {24, "Upper left first premolar", QStringLiteral("آسیای کوچک اول بالا چپ")},
        {35, "Lower left second premolar", QStringLiteral("آسیای کوچک دوم پایین چپ")},
        {63, "Upper left primary canine", QStringLiteral("نیش شیری بالا چپ")},
        {99, "99", QStringLiteral("99")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tooth);
        EXPECT_EQ(toothName(*en, c.tooth), QString::fromUtf8(c.english));
        EXPECT_EQ(toothName(*fa, c.tooth), c.persian);
    }
}
