#include "presentation/features/settings/rules/settings_entries.h"

#include "core/text/text_search.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

QString nameOf(const SettingsEntry &entry)
{
    if (entry.generatedKey)
        return *entry.generatedKey;
    switch (*entry.handMade) {
    case HandMadeEntry::alertNotifications: return QStringLiteral("#notify");
    case HandMadeEntry::language: return QStringLiteral("#language");
    case HandMadeEntry::appearance: return QStringLiteral("#appearance");
    case HandMadeEntry::appVersion: return QStringLiteral("#version");
    case HandMadeEntry::mySchedule: return QStringLiteral("#mySchedule");
    case HandMadeEntry::setupChecklist: return QStringLiteral("#checklist");
    case HandMadeEntry::emailPreview: return QStringLiteral("#emailPreview");
    case HandMadeEntry::onlineBooking: return QStringLiteral("#booking");
    case HandMadeEntry::branding: return QStringLiteral("#branding");
    case HandMadeEntry::chartColours: return QStringLiteral("#chartColors");
    case HandMadeEntry::flowBoardColours: return QStringLiteral("#flowColors");
    case HandMadeEntry::confirmationColours: return QStringLiteral("#confirmationColors");
    case HandMadeEntry::servicesLink: return QStringLiteral("#services");
    case HandMadeEntry::insuranceLink: return QStringLiteral("#insurance");
    case HandMadeEntry::formsLink: return QStringLiteral("#forms");
    case HandMadeEntry::devicesLink: return QStringLiteral("#devices");
    case HandMadeEntry::demoPatient: return QStringLiteral("#demo");
    case HandMadeEntry::sampleData: return QStringLiteral("#sample");
    case HandMadeEntry::exportData: return QStringLiteral("#export");
    case HandMadeEntry::accountDeletion: return QStringLiteral("#deleteAccount");
    case HandMadeEntry::about: return QStringLiteral("#about");
    }
    return {};
}

QStringList shown(const char *language, std::optional<SettingSection> section, const QString &query, bool providers = true,
                  std::function<bool(const QString &)> canSee = [](const QString &) { return true; })
{
    SettingsEntryFacts facts;
    facts.hasActiveProviders = providers;
    facts.canSee = std::move(canSee);
    QStringList names;
    for (const SettingsEntry &entry : settingsEntries(*catalogue(language), facts))
        if (entryShown(entry, section, normalizeSearchText(query)))
            names << nameOf(entry);
    return names;
}

} // namespace

TEST(SettingsEntries, GeneratedCardsComeFirstThenTheHandMadeOnesInTableOrder)
{
    const QStringList all = shown("en", std::nullopt, QString());
    const QStringList expected{"clinicName",         "doctorName",
                               "currencySymbol",     "dailyProductionGoal",
                               "overdueBalanceDays", "defaultTimezone",
                               "operatories",        "workingDays",
                               "dayStartHour",       "workingHours",
                               "toothNumbering",     "focusCategories",
                               "billsInsurance",     "recallIntervalMonths",
                               "reminderLeadDays",   "inactiveAfterMonths",
                               "emailGreeting",      "emailSignOff",
                               "emailFooterNote",    "emailReplyTo",
                               "mutedAlertKinds",    "#notify",
                               "#language",          "#appearance",
                               "#version",           "#mySchedule",
                               "#checklist",         "#emailPreview",
                               "#booking",           "#branding",
                               "#chartColors",       "#flowColors",
                               "#confirmationColors", "#services",
                               "#insurance",         "#forms",
                               "#devices",           "#about"};
    EXPECT_EQ(all, expected);
    // each link card needs its surface
    const QStringList onlyServices = shown("en", std::nullopt, QString(), true,
                                           [](const QString &surface) { return surface == "admin.services"; });
    for (const char *link : {"#insurance", "#forms", "#devices"})
        EXPECT_FALSE(onlyServices.contains(QString::fromLatin1(link))) << link;
    EXPECT_TRUE(onlyServices.contains(QStringLiteral("#services")));
    SettingsEntryFacts noAccess;
    noAccess.hasActiveProviders = true;
    EXPECT_EQ(settingsEntries(*catalogue("en"), noAccess).size(), expected.size() - 4);
    EXPECT_FALSE(shown("en", std::nullopt, QString(), false).contains(QStringLiteral("#mySchedule")));
}

TEST(SettingsEntries, SectionsAndSearch)
{
    struct Row {
        const char *name;
        const char *language;
        std::optional<SettingSection> section;
        QString query;
        QStringList expected;
    };
    const QStringList reminders{"recallIntervalMonths", "reminderLeadDays", "inactiveAfterMonths", "emailGreeting",
                                "emailSignOff",         "emailFooterNote",  "emailReplyTo",        "#emailPreview"};
    const Row rows[] = {
        {"the reminders section", "en", SettingSection::reminders, QString(), reminders},
        {"blanks are ignored", "en", std::nullopt, QStringLiteral("booking link"), {"#booking"}},
        {"a fixed word", "en", std::nullopt, QStringLiteral("version update"), {"#version"}},
        {"a setting key is not searched", "en", std::nullopt, QStringLiteral("mutedAlertKinds"), {}},
        {"punctuation only", "en", SettingSection::reminders, QStringLiteral(" - . "), reminders},
        {"Arabic letter forms", "fa", std::nullopt, QStringLiteral("يونيت"), {"operatories"}},
        {"Arabic kaf",
         "fa",
         std::nullopt,
         QStringLiteral("كاري"),
         {"workingDays", "dayStartHour", "workingHours", "focusCategories"}},
        {"glass in Persian", "fa", std::nullopt, QStringLiteral("glass"), {"#appearance"}},
        {"the branding section",
         "en",
         SettingSection::branding,
         QString(),
         {"#branding", "#chartColors", "#flowColors", "#confirmationColors"}},
        {"a link card's help text", "en", std::nullopt, QStringLiteral("price list"), {"#services"}},
        {"the brand card's description in Persian", "fa", std::nullopt, QStringLiteral("لوگو"), {"#branding"}},
        {"colour cards by their help text", "fa", SettingSection::branding, QStringLiteral("سفارشی‌سازی"),
         {"#chartColors", "#flowColors", "#confirmationColors"}},
        {"nothing in the section", "en", SettingSection::alerts, QStringLiteral("chair"), {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(shown(row.language, row.section, row.query), row.expected) << row.name;
}
