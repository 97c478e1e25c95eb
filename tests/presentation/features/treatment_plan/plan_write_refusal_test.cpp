#include "core/errors/refusals.h"
#include "domain/use_cases/plan_line_changes.h"
#include "l10n/app_localizations.h"
#include "presentation/features/treatment_plan/rules/plan_write_refusal.h"
#include "presentation/features/treatment_plan/widgets/plan_write_error.h"
#include "presentation/shared/kit/app_notice.h"
#include "support/page_world.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;

namespace {
struct Row {
    const char *what;
    std::exception_ptr error;
    const char *english; // null: no text of its own
    const char *persian;
};

std::vector<Row> rows()
{
    return {
        {"outside the doctor scope", std::make_exception_ptr(DoctorScopeRefused()),
         "View only: this patient isn't one of your providers' patients.",
         "فقط مشاهده: این بیمار از بیماران درمانگرانِ شما نیست."},
        {"no chart right", std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::noPermission)),
         "You can view this treatment plan, but not change it.",
         "این طرح درمان را می‌توانید ببینید، اما اجازهٔ تغییر آن را ندارید."},
        {"a charged completion", std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::chargedCompletion)),
         "This procedure is charged on the bill. Only an owner or a manager can undo its completion — its charge comes "
         "off with it.",
         "هزینهٔ این خدمت روی صورت‌حساب ثبت شده است. فقط مالک یا مدیر می‌تواند انجام آن را واگرد کند؛ هزینه‌اش هم با آن "
         "برداشته می‌شود."},
        {"removed", std::make_exception_ptr(PlanLineChanged(PlanLineChange::removed)),
         "This procedure was removed on another device. Nothing was changed.",
         "این خدمت در دستگاه دیگری حذف شده است. چیزی تغییر نکرد."},
        {"already completed", std::make_exception_ptr(PlanLineChanged(PlanLineChange::alreadyCompleted)),
         "This procedure is already completed. Nothing was charged again.",
         "انجام این خدمت قبلاً ثبت شده است. هزینه‌ای دوباره به صورت‌حساب افزوده نشد."},
        {"completed, not removable", std::make_exception_ptr(PlanLineChanged(PlanLineChange::completedNotRemovable)),
         "This procedure has been completed. Undo the completion before removing it.",
         "انجام این خدمت ثبت شده است. پیش از حذف، انجام آن را واگرد کنید."},
        {"changed since completed", std::make_exception_ptr(PlanLineChanged(PlanLineChange::changedSinceCompleted)),
         "This procedure has changed since it was completed. Nothing was undone.",
         "این خدمت پس از ثبت انجام تغییر کرده است. چیزی واگرد نشد."},
        {"repriced", std::make_exception_ptr(PlanLineChanged(PlanLineChange::repriced)),
         "This procedure's fee has changed. Check the new fee, then complete it again.",
         "تعرفهٔ این خدمت تغییر کرده است. تعرفهٔ تازه را بررسی کنید و دوباره انجام را ثبت کنید."},
        {"a plan with completed work", std::make_exception_ptr(PlanLineChanged(PlanLineChange::planHasCompletedWork)),
         "This plan has completed procedures. Undo those completions first — they carry billed charges and used "
         "materials.",
         "در این طرح خدمت انجام‌شده وجود دارد. اول انجامِ آن‌ها را واگرد کنید — هزینه‌شان در صورت‌حساب ثبت شده و "
         "موادشان مصرف شده است."},
        {"a blocked device", std::make_exception_ptr(WriteBlockedException()), nullptr, nullptr},
        {"another chart refusal", std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::history)), nullptr,
         nullptr},
        {"a store failure", std::make_exception_ptr(AppException(QStringLiteral("disk full"))), nullptr, nullptr},
    };
}
} // namespace

TEST(PlanWriteRefusal, EachRefusalHasItsTextInBothLanguages)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.what);
        const auto english = planWriteRefusalMessage(*en, r.error);
        const auto persian = planWriteRefusalMessage(*fa, r.error);
        if (!r.english) {
            EXPECT_FALSE(english);
            EXPECT_FALSE(persian);
            continue;
        }
        EXPECT_EQ(english, QString::fromUtf8(r.english));
        EXPECT_EQ(persian, QString::fromUtf8(r.persian));
    }
}

TEST(PlanWriteRefusal, ARefusalShowsSixSecondsAndAnyOtherErrorTheGenericNotice)
{
    test::PageHost host(QStringLiteral("en"));
    host.show();
    showPlanWriteError(&host, std::make_exception_ptr(DoctorScopeRefused()));
    AppNotice *notice = AppNotice::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), QStringLiteral("View only: this patient isn't one of your providers' patients."));
    ASSERT_NE(notice->findChild<QTimer *>(), nullptr);
    EXPECT_EQ(notice->findChild<QTimer *>()->interval(), 6000);

    showPlanWriteError(&host, std::make_exception_ptr(WriteBlockedException()));
    notice = AppNotice::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), QStringLiteral("This change isn't allowed for your account on this device, so it was not saved."));
    EXPECT_EQ(notice->findChild<QTimer *>()->interval(), 4000);
}
