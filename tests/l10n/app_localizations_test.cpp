#include "core/errors/app_exception.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_delegate.h"
#include "l10n/message_format.h"

#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace orvik;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const AppLocalizations &en()
{
    return *lookupAppLocalizations(QLocale(QLocale::English));
}
const AppLocalizations &fa()
{
    return *lookupAppLocalizations(QLocale(QLocale::Persian));
}

const QChar zwnj(0x200C);

} // namespace

TEST(MessageFormat, NumbersAreGroupedWithTheLanguagesDigits)
{
    struct Case {
        double value;
        const char *en;
        const char *fa;
    };
    const Case cases[] = {
        {0, "0", "۰"},
        {7, "7", "۷"},
        {999, "999", "۹۹۹"},
        {1234, "1,234", "۱٬۲۳۴"},
        {1234567, "1,234,567", "۱٬۲۳۴٬۵۶۷"},
        {4.5, "4.5", "۴٫۵"},
        {2.0, "2", "۲"},
        {1.23456, "1.235", "۱٫۲۳۵"},
        {-1500, "-1,500", "\u200E\u2212۱٬۵۰۰"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatNumber(MessageLanguage::en, c.value), u(c.en)) << c.value;
        EXPECT_EQ(formatNumber(MessageLanguage::fa, c.value), u(c.fa)) << c.value;
        if (c.value == static_cast<qint64>(c.value)) {
            EXPECT_EQ(formatCount(MessageLanguage::en, static_cast<qint64>(c.value)), u(c.en));
            EXPECT_EQ(formatCount(MessageLanguage::fa, static_cast<qint64>(c.value)), u(c.fa));
        }
    }
}

TEST(AppLocalizations, CatalogueIsChosenByLanguageCodeOnly)
{
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("en_GB")))->localeName(), QStringLiteral("en"));
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("en_US")))->localeName(), QStringLiteral("en"));
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("fa_IR")))->localeName(), QStringLiteral("fa"));
    EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Persian, QLocale::Afghanistan))->localeName(),
              QStringLiteral("fa"));
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("fa")))->retry(), u("تلاش دوباره"));

    try {
        lookupAppLocalizations(QLocale(QStringLiteral("de_DE")));
        FAIL() << "German has no catalogue";
    } catch (const AppException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"de\""))) << e.message().toStdString();
    }

    const AppLocalizationsDelegate delegate;
    EXPECT_TRUE(delegate.isSupported(QLocale(QStringLiteral("en_GB"))));
    EXPECT_TRUE(delegate.isSupported(QLocale(QLocale::Persian, QLocale::Afghanistan)));
    EXPECT_FALSE(delegate.isSupported(QLocale(QStringLiteral("de"))));
    EXPECT_EQ(delegate.load(QLocale(QStringLiteral("fa")))->localeName(), QStringLiteral("fa"));
    EXPECT_FALSE(delegate.shouldReload(delegate));

    const auto locales = AppLocalizations::supportedLocales();
    ASSERT_EQ(locales.size(), 2);
    EXPECT_EQ(locales[0].language(), QLocale::English);
    EXPECT_EQ(locales[1].language(), QLocale::Persian);
}

TEST(AppLocalizations, ViewsFindTheCatalogueOfTheirNearestScope)
{
    QObject root;
    QObject page(&root);
    QObject button(&page);
    EXPECT_THROW(AppLocalizations::of(&button), StateError);

    AppLocalizations::install(&root, lookupAppLocalizations(QLocale(QLocale::Persian)));
    EXPECT_EQ(AppLocalizations::of(&button)->localeName(), QStringLiteral("fa"));
    // switching the language replaces the scope's catalogue
    AppLocalizations::install(&root, lookupAppLocalizations(QLocale(QLocale::English)));
    EXPECT_EQ(AppLocalizations::of(&button)->localeName(), QStringLiteral("en"));
    EXPECT_EQ(root.children().size(), 2); // page and one holder
    // a nearer scope wins
    AppLocalizations::install(&page, lookupAppLocalizations(QLocale(QLocale::Persian)));
    EXPECT_EQ(AppLocalizations::of(&button)->localeName(), QStringLiteral("fa"));
    EXPECT_EQ(AppLocalizations::of(&root)->localeName(), QStringLiteral("en"));

    QObject elsewhere;
    EXPECT_THROW(AppLocalizations::of(&elsewhere), StateError);
}

TEST(AppLocalizations, PlainTexts)
{
    struct Case {
        std::function<QString(const AppLocalizations &)> member;
        const char *en;
        const char *fa;
    };
    const Case cases[] = {
        {[](auto &l) { return l.alertsTitle(); }, "Alerts", "هشدارها"},
        {[](auto &l) { return l.retry(); }, "Retry", "تلاش دوباره"},
        {[](auto &l) { return l.imageTapToRetry(); }, "Couldn't load the image. Tap to try again.",
         "تصویر بارگیری نشد. برای تلاش دوباره ضربه بزنید."},
        {[](auto &l) { return l.collections(); }, "Collections", "وصولی\u200Cها"},
        {[](auto &l) { return l.production(); }, "Production", "کارکرد"},
        {[](auto &l) { return l.fullName(); }, "Full name", "نام و نام خانوادگی"},
        {[](auto &l) { return l.year(); }, "Year", "سال"},
        {[](auto &l) { return l.month(); }, "Month", "ماه"},
        {[](auto &l) { return l.familyCoverGained(u("Sara"), u("Tamin, Dana"), u("Ali and Reza")); },
         "Sara's family insurance (Tamin, Dana) will cover Ali and Reza.",
         "بیمهٔ خانوادگی Sara (Tamin, Dana) از این پس Ali and Reza را پوشش می\u200Cدهد."},
        {[](auto &l) { return l.familyCoverLost(u("Sara"), u("Tamin"), u("Ali")); },
         "Sara's family insurance (Tamin) will no longer cover Ali.",
         "بیمهٔ خانوادگی Sara (Tamin) دیگر Ali را پوشش نمی\u200Cدهد."},
        {[](auto &l) { return l.captureSequenceNext(u("FMX"), u("UR"), 3, 18); },
         "Capturing into FMX — next: UR (3/18)", "ثبت در FMX — بعدی: UR (۳/۱۸)"},
        {[](auto &l) { return l.rudodazaFlowCounts(12, 2, 1034); }, "12 done · 2 in · 1,034 to go",
         "۱۲ انجام\u200Cشده، ۲ روی صندلی، ۱٬۰۳۴ باقی\u200Cمانده"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.member(en()), u(c.en));
        EXPECT_EQ(c.member(fa()), u(c.fa));
    }
    // the hamza above a final "ه" is the combining U+0654, not the precomposed ۀ
    EXPECT_TRUE(fa().familyCoverLost({}, {}, {}).contains(QStringLiteral("\u0647\u0654")));
}

TEST(AppLocalizations, PluralFormsInEnglish)
{
    struct Case {
        QString got;
        const char *want;
    };
    const AppLocalizations &l = en();
    const Case cases[] = {
        {l.chartedTeeth(1), "1 tooth charted"},
        {l.chartedTeeth(0), "0 teeth charted"},
        {l.chartedTeeth(1234), "1,234 teeth charted"},
        {l.syncStatusPending(1), "1 change pending"},
        {l.syncStatusPending(5), "5 changes pending"},
        {l.syncBannerOfflinePending(1), "Offline — 1 change saved on this device, uploads when you are back online"},
        {l.syncBannerOfflinePending(2500),
         "Offline — 2,500 changes saved on this device, uploads when you are back online"},
        {l.recurringSummary(1, u("May 3")), "1 visit on May 3"},
        {l.recurringSummary(8, u("Jun 30")), "8 visits through Jun 30"},
        {l.aiConsultImagesCapped(10, 1), "A case holds up to 10 images. 1 image was not added."},
        {l.aiConsultImagesCapped(10, 4), "A case holds up to 10 images. 4 images were not added."},
        {l.procedureCompletedStockShort(u("Composite A2"), 1, 3),
         "Procedure completed. Only 1 of 3 taken for Composite A2: stock ran short."},
        {l.procedureCompletedStockShort(u("Composite A2"), 0, 3),
         "Procedure completed. None of 3 taken for Composite A2: out of stock."},
        {l.procedureCompletedStockShort(u("Gauze"), 1.5, 2),
         "Procedure completed. Only 1.5 of 2 taken for Gauze: stock ran short."},
        {l.radiologyPendingArrivals(1, u("Ali")), "1 new image from the imaging device is waiting. Import into Ali?"},
        {l.radiologyPendingArrivals(3, u("Ali")), "3 new images from the imaging device are waiting. Import into Ali?"},
        {l.alertUnconfirmedBodyOn(1, u("Monday")), "1 appointment on Monday has not been confirmed"},
        {l.alertUnconfirmedBodyOn(4, u("Monday")), "4 appointments on Monday have not been confirmed"},
        {l.rudodazaNeedsOpenChairTimeSub(1, u("45 min")), "1 gap · 45 min — fill from the waitlist"},
        {l.rudodazaNeedsOpenChairTimeSub(3, u("1 h")), "3 gaps · largest 1 h — fill from the waitlist"},
        {l.perioDeleteExamBody(0, u("May 3")), "The perio exam of May 3 will be deleted. Nothing is charted in it yet."},
        {l.perioDeleteExamBody(1, u("May 3")), "The perio exam of May 3 and the 1 tooth charted in it will be deleted."},
        {l.perioDeleteExamBody(28, u("May 3")), "The perio exam of May 3 and the 28 teeth charted in it will be deleted."},
        {l.rudodazaBriefUnscheduledValue(u("$1,200"), 1), "$1,200 of accepted treatment not yet booked (1 plan)"},
        {l.rudodazaBriefUnscheduledValue(u("$1,200"), 3), "$1,200 of accepted treatment not yet booked (3 plans)"},
        {l.perioSummarySitesAtLeast(1, 5), "1 site ≥ 5 mm"},
        {l.perioSummarySitesAtLeast(12, 4.5), "12 sites ≥ 4.5 mm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, u(c.want));
}

TEST(AppLocalizations, PluralFormsInPersianWithPersianDigits)
{
    struct Case {
        QString got;
        const char *want;
    };
    const AppLocalizations &l = fa();
    const Case cases[] = {
        {l.chartedTeeth(1), "۱ دندان ثبت شد"},
        {l.syncStatusPending(1234), "۱٬۲۳۴ تغییر در انتظار همگام\u200Cسازی"},
        {l.syncBannerOfflinePending(1), "آفلاین؛ ۱ تغییر روی این دستگاه ذخیره شده و پس از اتصال ارسال می\u200Cشود"},
        {l.syncBannerOfflinePending(12), "آفلاین؛ ۱۲ تغییر روی این دستگاه ذخیره شده و پس از اتصال ارسال می\u200Cشود"},
        // Persian counts 0 as "one"; the fixed "۱" of the one form must not stand for nothing
        {l.syncBannerOfflinePending(0), "آفلاین؛ ۰ تغییر روی این دستگاه ذخیره شده و پس از اتصال ارسال می\u200Cشود"},
        {l.alertUnconfirmedBodyOn(0, u("دوشنبه")), "۰ نوبت روز دوشنبه هنوز تأیید نشده است"},
        {l.alertUnconfirmedBodyOn(1, u("دوشنبه")), "۱ نوبت روز دوشنبه هنوز تأیید نشده است"},
        {l.rudodazaNeedsOpenChairTimeSub(0, u("۴۵ دقیقه")), "۰ بازه، بزرگ\u200Cترین ۴۵ دقیقه؛ از فهرست انتظار پر کنید"},
        {l.rudodazaNeedsOpenChairTimeSub(1, u("۴۵ دقیقه")), "۱ بازه، ۴۵ دقیقه؛ از فهرست انتظار پر کنید"},
        {l.rudodazaNeedsOpenChairTimeSub(3, u("۱ ساعت")), "۳ بازه، بزرگ\u200Cترین ۱ ساعت؛ از فهرست انتظار پر کنید"},
        {l.rudodazaBriefUnscheduledValue(u("۱۲۰ تومان"), 0), "۱۲۰ تومان درمان پذیرفته\u200Cشدهٔ بدون نوبت (۰ طرح)"},
        {l.rudodazaBriefUnscheduledValue(u("۱۲۰ تومان"), 1), "۱۲۰ تومان درمان پذیرفته\u200Cشدهٔ بدون نوبت (۱ طرح)"},
        {l.radiologyPendingArrivals(1, u("علی")),
         "۱ تصویر جدید از دستگاه تصویربرداری منتظر است. به پروندهٔ علی اضافه شود؟"},
        {l.radiologyPendingArrivals(5, u("علی")),
         "۵ تصویر جدید از دستگاه تصویربرداری منتظر است. به پروندهٔ علی اضافه شود؟"},
        {l.recurringSummary(1, u("۱۲ خرداد")), "۱ ویزیت تا ۱۲ خرداد"},
        {l.aiConsultImagesCapped(10, 1), "هر مورد حداکثر ۱۰ تصویر دارد. ۱ تصویر اضافه نشد."},
        {l.procedureCompletedStockShort(u("کامپوزیت"), 1, 3),
         "انجام درمان ثبت شد. از کامپوزیت فقط ۱ از ۳ برداشته شد؛ موجودی کافی نبود."},
        {l.procedureCompletedStockShort(u("کامپوزیت"), 0, 3),
         "انجام درمان ثبت شد. کامپوزیت در انبار تمام شده بود و هیچ\u200Cکدام از ۳ برداشته نشد."},
        {l.perioDeleteExamBody(0, u("۱۲ خرداد")), "معاینهٔ پریو ۱۲ خرداد حذف می\u200Cشود. هنوز دندانی در آن ثبت نشده است."},
        {l.perioDeleteExamBody(1, u("۱۲ خرداد")), "معاینهٔ پریو ۱۲ خرداد و ۱ دندانِ ثبت\u200Cشده در آن حذف می\u200Cشود."},
        {l.perioSummarySitesAtLeast(6, 4.5), "۶ نقطه با عمق ۴٫۵ میلی\u200Cمتر یا بیشتر"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, u(c.want));
}

TEST(AppLocalizations, PersianTextsKeepTheirJoinersAndShowNoLatinDigits)
{
    const AppLocalizations &l = fa();
    const QStringList texts = {
        l.collections(),
        l.syncStatusPending(3),
        l.syncBannerOfflinePending(3),
        l.familyCoverGained({}, {}, {}),
        l.familyCoverLost({}, {}, {}),
        l.perioDeleteExamBody(2, {}),
        l.perioDeleteExamBody(0, {}),
        l.perioSummarySitesAtLeast(2, 5),
        l.rudodazaFlowCounts(1, 2, 3),
        l.rudodazaNeedsOpenChairTimeSub(2, {}),
        l.rudodazaBriefUnscheduledValue({}, 2),
        l.procedureCompletedStockShort({}, 0, 2),
    };
    for (const QString &t : texts)
        EXPECT_TRUE(t.contains(zwnj)) << t.toStdString();

    // words that lost their non-joiner elsewhere must not creep back
    const QRegularExpression joined(
        u("(?:^|\\s)(?:می|نمی)(?:شود|دهد)|همگامسازی|وصولیها|ثبتشده|بزرگترین|میلیمتر|هیچکدام"));
    const QRegularExpression latinDigit(QStringLiteral("[0-9]"));
    const QStringList all = texts
        + QStringList{l.chartedTeeth(1234),
                      l.captureSequenceNext({}, {}, 3, 12),
                      l.aiConsultImagesCapped(10, 2),
                      l.radiologyPendingArrivals(2, {}),
                      l.alertUnconfirmedBodyOn(7, {}),
                      l.recurringSummary(5, {})};
    for (const QString &t : all) {
        EXPECT_FALSE(joined.match(t).hasMatch()) << t.toStdString();
        EXPECT_FALSE(latinDigit.match(t).hasMatch()) << t.toStdString();
    }
}
