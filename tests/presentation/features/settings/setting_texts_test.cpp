#include "presentation/features/settings/rules/setting_texts.h"

#include "core/errors/argument_errors.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> en()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("en")));
}

std::shared_ptr<const AppLocalizations> fa()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("fa")));
}

// Labels of every setting key, transcribed, with the non-joiners Persian writes.
struct LabelRow {
    const char *key;
    const char *english;
    const char *persian;
};
const LabelRow kLabels[] = {
    {"clinicName", "Clinic Name", "نام مطب"},
    {"clinicPhone", "Clinic Phone", "تلفن مطب"},
    {"clinicAddress", "Clinic address", "نشانی مطب"},
    {"doctorName", "Doctor Name", "نام پزشک"},
    {"currencySymbol", "Currency symbol", "نماد واحد پول"},
    {"dailyProductionGoal", "Daily production goal", "هدف کارکرد روزانه"},
    {"overdueBalanceDays", "Overdue after", "معوق\u200Cشدن مانده پس از (روز)"},
    {"operatories", "Operatories", "یونیت\u200Cها"},
    {"workingDays", "Days you're open", "روزهای کاری"},
    {"dayStartHour", "Opens at", "ساعت شروع کار"},
    {"dayEndHour", "Closes at", "ساعت پایان کار"},
    {"breakStartHour", "Closes for the break at", "ساعت شروع استراحت"},
    {"breakEndHour", "Reopens at", "ساعت بازگشایی"},
    {"workingHours", "Opening hours, in words", "ساعات کاری به\u200Cصورت متن"},
    {"toothNumbering", "Tooth numbering", "شماره\u200Cگذاری دندان"},
    {"focusCategories", "What do you do most?", "بیشتر چه کاری انجام می\u200Cدهید؟"},
    {"billsInsurance", "We bill insurance", "با بیمه کار می\u200Cکنیم"},
    {"recallIntervalMonths", "Recall interval (months)", "فاصلهٔ یادآوری مراجعه (ماه)"},
    {"reminderLeadDays", "Reminder lead time (days)", "فاصلهٔ یادآوری تا نوبت (روز)"},
    {"inactiveAfterMonths", "Mark inactive after (months)", "غیرفعال\u200Cشدن بیمار پس از (ماه بدون مراجعه)"},
    {"emailGreeting", "Email greeting", "سلام ابتدای ایمیل"},
    {"emailSignOff", "Email sign-off", "امضای پایان ایمیل"},
    {"emailFooterNote", "Note at the end of the email", "یادداشت پایان ایمیل"},
    {"emailReplyTo", "Reply-to address", "ایمیل دریافت پاسخ بیماران"},
    {"publicBookingEnabled", "Online booking", "نوبت\u200Cدهی آنلاین"},
    {"publicBookingSlug", "Booking link name", "نام لینک نوبت\u200Cدهی"},
    {"brandColor", "Branding", "هویت کلینیک"},
    {"defaultLocale", "Language", "زبان"},
    {"defaultTimezone", "Time zone", "منطقهٔ زمانی"},
    {"mutedAlertKinds", "What to be told about", "هشدار برای چه مواردی"},
};

// English help texts, transcribed; the keys missing here have none.
struct HelpRow {
    const char *key;
    const char *english;
};
const HelpRow kHelps[] = {
    {"defaultTimezone",
     "The clinic's own clock. It is what a reminder email uses to tell a patient when to arrive, so it should be the "
     "clinic's location \u2014 not a travelling laptop's."},
    {"clinicAddress", "Prints on every PDF and email you send."},
    {"doctorName", "Printed on a prescription when the dentist signing it has no provider name of their own."},
    {"currencySymbol", "Shown on the ledger, statements and reports"},
    {"dailyProductionGoal",
     "What the clinic aims to produce in a day. Leave it at 0 and the home shows what you produced, with no target "
     "\u2014 better than a made-up one."},
    {"overdueBalanceDays",
     "How many days a balance can go unpaid before it is flagged as overdue. 60 unless you change it \u2014 set it "
     "to match the terms you actually give patients."},
    {"operatories",
     "One chip per chair \u2014 the day grid draws a column for each. Visits already booked in a renamed or removed "
     "chair stay on the grid, in a column marked as no longer listed."},
    {"workingHours",
     "e.g. 9:00 AM - 5:00 PM. Shown to patients on your booking poster, your online booking page and your reminder "
     "emails."},
    {"workingDays", "Reminders and recall dates skip the days you're closed."},
    {"toothNumbering",
     "FDI numbers teeth 11\u201348 and is used almost everywhere. Universal numbers them 1\u201332 and is used in "
     "the United States."},
    {"focusCategories",
     "Until this device has favourites of its own, the procedure picker's frequently-used row starts with these. "
     "Everything else stays available."},
    {"billsInsurance", "Adds insurer contracts to your setup checklist."},
    {"recallIntervalMonths", "Default recare period after a completed visit"},
    {"reminderLeadDays",
     "How many days before an appointment its reminder goes out. A change applies to appointments booked from now "
     "on."},
    {"inactiveAfterMonths", "Suggest marking a patient inactive after this many months without a visit (0 = off)."},
    {"emailGreeting",
     "How a reminder email opens. Write {name} where the patient name goes; leave it empty for the built-in "
     "greeting."},
    {"emailSignOff",
     "How a reminder email closes, such as Warmly, Dr Corvale and the team. Leave it empty to sign with the clinic "
     "name."},
    {"emailFooterNote",
     "One extra line every patient should read: where to park, what to bring, how early to arrive. Leave it empty "
     "for nothing."},
    {"emailReplyTo",
     "Where a patient reply goes. Reminders are sent from our own address, so without this an answer reaches "
     "nobody."},
    {"publicBookingSlug",
     "Lowercase letters, numbers and hyphens (e.g. smile-dental) \u2014 this appears in your public link."},
    {"mutedAlertKinds",
     "Only the kinds you tick raise an alert for this clinic. Unticking one also clears anything it has open."},
};

} // namespace

TEST(SettingTexts, EveryKeyHasItsTranscribedLabelInBothLanguages)
{
    ASSERT_EQ(std::size(kLabels), static_cast<size_t>(SettingsSchema::all().size()));
    for (const LabelRow &row : kLabels) {
        const SettingSpec &spec = SettingsSchema::byKey(QString::fromUtf8(row.key));
        EXPECT_EQ(settingLabel(*en(), spec), QString::fromUtf8(row.english)) << row.key;
        EXPECT_EQ(settingLabel(*fa(), spec), QString::fromUtf8(row.persian)) << row.key;
    }
}

TEST(SettingTexts, HelpTextsAsTranscribedAndTheListedKeysHaveNone)
{
    QStringList withHelp;
    for (const HelpRow &row : kHelps) {
        withHelp << QString::fromUtf8(row.key);
        EXPECT_EQ(settingHelp(*en(), SettingsSchema::byKey(QString::fromUtf8(row.key))), QString::fromUtf8(row.english))
            << row.key;
    }
    for (const SettingSpec &spec : SettingsSchema::all()) {
        if (!withHelp.contains(spec.key)) {
            EXPECT_EQ(settingHelp(*en(), spec), std::nullopt) << spec.key.toStdString();
        }
    }
    EXPECT_EQ(withHelp.size(), 21);
    EXPECT_EQ(settingHelp(*fa(), SettingsSchema::byKey(QStringLiteral("billsInsurance"))),
              QStringLiteral("قرارداد بیمه\u200Cها را به فهرست راه\u200Cاندازی اضافه می\u200Cکند."));
}

TEST(SettingTexts, UnknownKeyOrGroupRaisesAnArgumentErrorNamingIt)
{
    SettingSpec stray;
    stray.key = QStringLiteral("noSuchSetting");
    try {
        settingLabel(*en(), stray);
        FAIL() << "no error";
    } catch (const ArgumentError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("noSuchSetting")));
    }
    try {
        settingGroupLabel(*en(), QStringLiteral("noSuchGroup"));
        FAIL() << "no error";
    } catch (const ArgumentError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("noSuchGroup")));
    }
    EXPECT_EQ(settingGroupLabel(*fa(), QStringLiteral("dayHours")).title, QStringLiteral("ساعات کاری"));
    EXPECT_EQ(settingGroupLabel(*en(), QStringLiteral("letterhead")).title, QStringLiteral("Clinic letterhead"));
}

TEST(SettingTexts, OptionTextsFallBackAsTheTableSays)
{
    const SettingSpec &numbering = SettingsSchema::byKey(QStringLiteral("toothNumbering"));
    const SettingSpec &locale = SettingsSchema::byKey(QStringLiteral("defaultLocale"));
    const SettingSpec &alerts = SettingsSchema::byKey(QStringLiteral("mutedAlertKinds"));
    const SettingSpec &focus = SettingsSchema::byKey(QStringLiteral("focusCategories"));
    const SettingSpec &chairs = SettingsSchema::byKey(QStringLiteral("operatories"));
    struct Row {
        const char *name;
        const AppLocalizations &l10n;
        const SettingSpec &spec;
        QString option;
        QString expected;
    };
    const auto english = en();
    const auto persian = fa();
    const Row rows[] = {
        {"universal", *english, numbering, QStringLiteral("universal"), QStringLiteral("Universal")},
        {"universal fa", *persian, numbering, QStringLiteral("universal"), QStringLiteral("یونیورسال")},
        {"fdi", *english, numbering, QStringLiteral("fdi"), QStringLiteral("FDI")},
        {"empty numbering", *english, numbering, QString(), QStringLiteral("FDI")},
        {"other numbering", *persian, numbering, QStringLiteral("palmer"), QStringLiteral("FDI")},
        {"fa", *english, locale, QStringLiteral("fa"), QStringLiteral("Persian")},
        {"en in fa", *persian, locale, QStringLiteral("en"), QStringLiteral("انگلیسی")},
        {"other locale", *english, locale, QStringLiteral("de"), QStringLiteral("English")},
        {"empty locale", *english, locale, QString(), QStringLiteral("English")},
        {"alert", *english, alerts, QStringLiteral("low_stock"), QStringLiteral("Low stock")},
        {"alert fa", *persian, alerts, QStringLiteral("overdue_balance"), QStringLiteral("بدهی معوق")},
        {"unknown alert", *english, alerts, QStringLiteral("solar_flare"), QStringLiteral("solar_flare")},
        {"category", *english, focus, QStringLiteral("fixedProstho"), QStringLiteral("Crowns & fixed prostho")},
        {"category fa", *persian, focus, QStringLiteral("endo"), QStringLiteral("درمان ریشه")},
        {"chair", *english, chairs, QStringLiteral("Op 1"), QStringLiteral("Op 1")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(settingOptionLabel(row.l10n, row.spec, row.option), row.expected) << row.name;
}

TEST(SettingTexts, SectionLabelsInOrder)
{
    QStringList english;
    QStringList persian;
    for (SettingSection s : settingSections()) {
        english << settingSectionLabel(*en(), s);
        persian << settingSectionLabel(*fa(), s);
    }
    EXPECT_EQ(english,
              (QStringList{"Clinic", "Schedule", "Clinical", "Reminders", "Alerts", "Online booking", "Brand & colours",
                           "This device", "Data & account"}));
    EXPECT_EQ(persian.at(3), QStringLiteral("یادآوری\u200Cها"));
    EXPECT_EQ(persian.at(8), QStringLiteral("داده\u200Cها و حساب"));
}
