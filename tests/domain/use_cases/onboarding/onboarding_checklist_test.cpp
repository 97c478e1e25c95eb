#include "domain/use_cases/onboarding/booking_link.h"
#include "domain/use_cases/onboarding/onboarding_checklist.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;
using T = OnboardingTask;

namespace {

QStringList describe(const QList<OnboardingChecklistItem> &items)
{
    QStringList out;
    for (const OnboardingChecklistItem &i : items)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(onboardingTaskName(i.task), i.route, i.done ? QStringLiteral("done") : QStringLiteral("open"),
                        i.automatic ? QStringLiteral("auto") : QStringLiteral("hand"));
    return out;
}

OnboardingSignals admin()
{
    OnboardingSignals s;
    s.adminHere = true;
    return s;
}

// Every task done but imaging (the hand-ticked ones in the progress).
std::pair<OnboardingProgress, OnboardingSignals> allButImaging()
{
    OnboardingProgress p;
    p.billsInsurance = true;
    p.completed = {T::team, T::reminders, T::forms, T::insurance};
    OnboardingSignals s = admin();
    s.providerCount = 2;
    s.feesSetUp = true;
    s.contactSet = true;
    s.brandingSet = true;
    return {p, s};
}

} // namespace

TEST(OnboardingChecklist, TasksRoutesAndWhatIsDone)
{
    EXPECT_EQ(describe(buildOnboardingChecklist({}, admin())),
              (QStringList{"providers /providers open auto", "fees /admin/services open auto",
                           "clinicContact /admin/clinic open auto", "branding /admin/clinic open auto",
                           "team /admin/team open hand", "reminders /admin/clinic open hand",
                           "forms /admin/forms open hand", "imaging /radiology-setup open auto"}));

    OnboardingSignals notAdmin;
    notAdmin.providerCount = 3;
    notAdmin.bookingEnabled = true;
    notAdmin.imagingConfigured = true;
    EXPECT_EQ(describe(buildOnboardingChecklist({}, notAdmin)), QStringList{"imaging /radiology-setup done auto"})
        << "only imaging for a user without the setup screen, and never booking";

    OnboardingProgress insured;
    insured.billsInsurance = true;
    insured.completed = {T::team, T::providers}; // a hand tick of an automatic task counts for nothing
    const QStringList withInsurance = describe(buildOnboardingChecklist(insured, admin()));
    EXPECT_EQ(withInsurance.last(), QStringLiteral("insurance /admin/insurance open hand"));
    EXPECT_EQ(withInsurance.first(), QStringLiteral("providers /providers open auto"));
    EXPECT_EQ(withInsurance[4], QStringLiteral("team /admin/team done hand"));

    auto [progress, facts] = allButImaging();
    const auto noBooking = buildOnboardingChecklist(progress, facts);
    EXPECT_EQ(noBooking.size(), 9);
    EXPECT_EQ(noBooking.last().task, T::insurance) << "booking waits for imaging";

    facts.imagingConfigured = true;
    EXPECT_EQ(describe(buildOnboardingChecklist(progress, facts)).last(),
              QStringLiteral("booking /booking-link open auto"));
    facts.bookingEnabled = true;
    EXPECT_EQ(describe(buildOnboardingChecklist(progress, facts)).last(),
              QStringLiteral("booking /booking-link done auto"));
    progress.completed.erase(T::forms);
    EXPECT_EQ(buildOnboardingChecklist(progress, facts).last().task, T::insurance);

    // only team, reminders, forms and insurance are ticked by hand
    QList<T> byHand;
    auto [p2, s2] = allButImaging();
    for (const OnboardingChecklistItem &i : buildOnboardingChecklist(p2, s2))
        if (!i.automatic)
            byHand << i.task;
    EXPECT_EQ(byHand, (QList<T>{T::team, T::reminders, T::forms, T::insurance}));
}

TEST(OnboardingChecklist, TitlesAndLinesInBothLanguages)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    EXPECT_EQ(onboardingTaskTitle(*en, T::booking), QStringLiteral("Share your booking link"));
    EXPECT_EQ(onboardingTaskTitle(*fa, T::booking), QStringLiteral("لینک نوبت\u200Cدهی را به اشتراک بگذارید"));
    EXPECT_EQ(onboardingTaskLine(*en, T::providers), QStringLiteral("Colour-codes the schedule and lets you assign work."));
    EXPECT_EQ(onboardingTaskLine(*fa, T::providers),
              QStringLiteral("به هر کدام رنگی در برنامه\u0654 روزانه می\u200Cدهد و کارها را به نامشان ثبت می\u200Cکند."));
    EXPECT_EQ(onboardingTaskTitle(*fa, T::forms), QStringLiteral("فرم\u200Cها را ببینید"));
    EXPECT_EQ(onboardingTaskLine(*en, T::forms), QStringLiteral("19 consent and intake forms ship ready to use."));
    for (const T task : allOnboardingTasks()) {
        EXPECT_FALSE(onboardingTaskTitle(*en, task).isEmpty());
        EXPECT_FALSE(onboardingTaskLine(*fa, task).isEmpty());
    }
    EXPECT_EQ(en->checklistUnpricedServices(1), QStringLiteral("1 service on your treatment plans has no price yet."));
    EXPECT_EQ(en->checklistUnpricedServices(4), QStringLiteral("4 services on your treatment plans have no price yet."));
    EXPECT_EQ(fa->checklistUnpricedServices(4), QStringLiteral("۴ خدمتِ طرح\u200Cهای درمان هنوز تعرفه ندارد."));
    EXPECT_EQ(en->bookingNameInvalid(), QStringLiteral("Use 3\u201340 lowercase letters, numbers or hyphens."));
    EXPECT_EQ(fa->bookingNameRequired(),
              QStringLiteral("برای فعال\u200Cکردن نوبت\u200Cدهی آنلاین، یک نام برای لینک وارد کنید."));
}

TEST(BookingLink, NamesAndTheAddress)
{
    struct Case {
        QString name;
        bool valid;
    };
    const Case names[] = {
        {QStringLiteral("ab"), false},
        {QStringLiteral("-clinic"), false},
        {QStringLiteral("clinic-"), false},
        {QStringLiteral("my_clinic"), false},
        {QStringLiteral("my clinic"), false},
        {QStringLiteral("مهر"), false},
        {QStringLiteral("mehr-کلینیک"), false},
        {QStringLiteral("MyClinic"), false},
        {QString(41, QLatin1Char('a')), false},
        {QStringLiteral("a-b"), true},
        {QString(40, QLatin1Char('a')), true},
        {QStringLiteral("mehr-dental-2"), true},
    };
    for (const Case &c : names)
        EXPECT_EQ(BookingLink::isValidSlug(c.name), c.valid) << c.name.toStdString();
    EXPECT_EQ(BookingLink::normalizeSlug(QStringLiteral(" My-Clinic ")), QStringLiteral("my-clinic"));

    BookingLink::setBaseAddress(QString());
    EXPECT_EQ(BookingLink::build(true, QStringLiteral("fa"), QStringLiteral("my-clinic")), std::nullopt)
        << "no base address, no link";

    EXPECT_TRUE(BookingLink::configure({{BookingLink::kBaseAddressKey, QStringLiteral(" https://book.example.ir/ ")}}));
    EXPECT_EQ(BookingLink::build(true, QStringLiteral("fa"), QStringLiteral(" My-Clinic ")),
              QStringLiteral("https://book.example.ir/fa/book?c=my-clinic"));
    EXPECT_EQ(BookingLink::build(true, QStringLiteral("en"), QStringLiteral("a-b")),
              QStringLiteral("https://book.example.ir/en/book?c=a-b"));
    EXPECT_EQ(BookingLink::build(true, QStringLiteral("de"), QStringLiteral("a-b")),
              QStringLiteral("https://book.example.ir/en/book?c=a-b"));
    EXPECT_EQ(BookingLink::build(false, QStringLiteral("fa"), QStringLiteral("my-clinic")), std::nullopt);
    EXPECT_EQ(BookingLink::build(true, QStringLiteral("fa"), QStringLiteral("my_clinic")), std::nullopt);
    EXPECT_EQ(BookingLink::build(true, QStringLiteral("fa"), std::nullopt), std::nullopt);

    for (const QString &unusable : {QStringLiteral("book.example.ir"), QStringLiteral("ftp://book.example.ir"),
                                    QStringLiteral("https://book.example.ir/?c=x"), QStringLiteral("https://")}) {
        EXPECT_FALSE(BookingLink::configure({{BookingLink::kBaseAddressKey, unusable}})) << unusable.toStdString();
        EXPECT_EQ(BookingLink::build(true, QStringLiteral("fa"), QStringLiteral("my-clinic")), std::nullopt);
    }
    EXPECT_FALSE(BookingLink::configure({}));
}
