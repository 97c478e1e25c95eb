#include "odontogram_world_fixture.h"

#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/features/chart/chart_write_notices.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "support/page_world.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct Shown {
    QString text;
    int durationMs = -1;
};

// The notice on screen over the host, with its time on screen.
Shown shownOn(QWidget *host)
{
    Shown s;
    AppNotice *notice = AppNotice::current(host);
    if (!notice)
        return s;
    s.text = notice->message();
    for (QTimer *t : notice->findChildren<QTimer *>())
        if (t->isSingleShot())
            s.durationMs = t->interval();
    return s;
}

class FailingScope final : public ScopeDatabase {
public:
    QCoro::Task<QVariantList> firstColumn(QString, QVariantList) override
    {
        throw std::runtime_error("scope read failed");
        co_return QVariantList();
    }
};

// Only assistants are narrowed to their doctors' patients here.
MemberFacts scopedMember()
{
    return test::linkedAssistant();
}

bool isType(std::exception_ptr e, const std::function<bool(const std::exception &)> &test)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return test(x);
    }
}

} // namespace

TEST(ChartWriteGuard, RefusalsComeBeforeAnySlotAndReadAsTheirNotices)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const QString blockedText = appErrorMessage(*en, std::make_exception_ptr(WriteBlockedException()));
    struct Case {
        const char *name;
        std::function<void(test::OdontogramWorld &, OdontogramStores &)> arrange;
        bool pastDay;
        std::function<bool(const std::exception &)> error;
        QString notice;
        int durationMs;
    };
    const auto chartRefusal = [](ChartWriteRefusal reason) {
        return [reason](const std::exception &e) {
            const auto *r = dynamic_cast<const ChartWriteRefused *>(&e);
            return r && !dynamic_cast<const DoctorScopeRefused *>(&e) && r->reason() == reason;
        };
    };
    const auto scope = [](const std::exception &e) { return dynamic_cast<const DoctorScopeRefused *>(&e) != nullptr; };
    const std::vector<Case> cases{
        {"a past day shown", [](auto &, auto &) {}, true, chartRefusal(ChartWriteRefusal::history),
         QStringLiteral("Switch to Today to edit the chart."), 4000},
        {"a past day shown on a blocked device",
         [](auto &, auto &) { SyncEngine::deviceGateDeniesWrites = [] { return true; }; }, true,
         chartRefusal(ChartWriteRefusal::history), QStringLiteral("Switch to Today to edit the chart."), 4000},
        {"a blocked device", [](auto &, auto &) { SyncEngine::deviceGateDeniesWrites = [] { return true; }; }, false,
         [](const std::exception &e) { return dynamic_cast<const WriteBlockedException *>(&e) != nullptr; },
         blockedText, 4000},
        {"an owner without the chart right",
         [](test::OdontogramWorld &w, auto &) { w.signInAs(test::memberOf(UserRole::owner, true)); }, false,
         chartRefusal(ChartWriteRefusal::noPermission), QStringLiteral("You can view this chart, but not change it."),
         4000},
        {"a member scoped to doctor A on another doctor's patient",
         [](test::OdontogramWorld &w, auto &) {
             w.bookAppointment(QStringLiteral("a-p1"), QStringLiteral("p1"), QStringLiteral("doc-b"));
             w.signInAs(scopedMember());
         },
         false, scope, QStringLiteral("View only: this patient isn't one of your providers' patients."), 4000},
        {"a scoped member whose scope lookup fails",
         [](test::OdontogramWorld &w, OdontogramStores &s) {
             w.signInAs(scopedMember());
             s.scopeDatabase = std::make_shared<FailingScope>();
         },
         false, scope, QStringLiteral("View only: this patient isn't one of your providers' patients."), 4000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::OdontogramWorld w;
        OdontogramStores stores = w.stores();
        c.arrange(w, stores);
        OdontogramCubit h(QStringLiteral("p1"), stores);
        ASSERT_TRUE(test::waitUntil([&] { return !h.state().loading; }));
        if (c.pastDay)
            h.viewAsOf(w.day);
        const ChartWriteOutcome o = test::run(
            h.applyQuickChart(QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("O"), 16));
        EXPECT_EQ(o.kind, ChartWriteKind::refused);
        EXPECT_TRUE(isType(o.error, c.error));
        EXPECT_TRUE(w.live().isEmpty());
        EXPECT_FALSE(h.writing(QStringLiteral("16/O")));
        test::PageHost host(QStringLiteral("en"), QSize(700, 400));
        host.show();
        EXPECT_FALSE(reportChartWrite(&host, o));
        const Shown shown = shownOn(&host);
        EXPECT_EQ(shown.text, c.notice);
        EXPECT_EQ(shown.durationMs, c.durationMs);
        SyncEngine::deviceGateDeniesWrites = [] { return false; };
    }
}

TEST(ChartWriteGuard, AFailedScopeLookupIsLoggedAndRefuses)
{
    test::OdontogramWorld w;
    w.signInAs(scopedMember());
    OdontogramStores stores = w.stores();
    stores.scopeDatabase = std::make_shared<FailingScope>();
    OdontogramCubit h(QStringLiteral("p1"), stores);
    const ChartWriteOutcome o = test::run(
        h.applyQuickChart(QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("O"), 16));
    EXPECT_EQ(o.kind, ChartWriteKind::refused);
    EXPECT_TRUE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("scope check failed")));
}

TEST(ChartWriteGuard, OneWriteASurfaceAtATime)
{
    test::OdontogramWorld w;
    const ClinicalRecord finding = w.chart(QStringLiteral("f"), 16, QStringLiteral("O"), QStringLiteral("CARIES"),
                                           QStringLiteral("EXISTING"));
    auto h = w.holder();
    test::PageHost host(QStringLiteral("en"), QSize(700, 400));
    host.show();

    // a second tap on 16/D while the first still runs
    auto first = h->applyQuickChart(QStringLiteral("COMPOSITE"), QStringLiteral("EXISTING"), QStringLiteral("D"), 16);
    EXPECT_TRUE(h->writing(QStringLiteral("16/D")));
    const ChartWriteOutcome second = test::run(
        h->applyQuickChart(QStringLiteral("COMPOSITE"), QStringLiteral("EXISTING"), QStringLiteral("D"), 16));
    EXPECT_EQ(second.kind, ChartWriteKind::busy);
    EXPECT_FALSE(reportChartWrite(&host, second));
    EXPECT_EQ(shownOn(&host).text, QString());
    // moving the finding from 16/O to 16/D holds both surfaces
    const ChartWriteOutcome moving = test::run(
        h->updateFinding(finding, QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("D")));
    EXPECT_EQ(moving.kind, ChartWriteKind::busy);
    EXPECT_EQ(test::run(std::move(first)).kind, ChartWriteKind::saved);
    EXPECT_TRUE(h->writing(QStringLiteral("16/D")) == false);

    // and while the move runs, a tap on either surface waits its turn
    auto move = h->updateFinding(finding, QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("M"));
    EXPECT_EQ(test::run(h->applyQuickChart(QStringLiteral("SEALANT"), QStringLiteral("EXISTING"), QStringLiteral("O"), 16))
                  .kind,
              ChartWriteKind::busy);
    EXPECT_EQ(test::run(h->applyQuickChart(QStringLiteral("SEALANT"), QStringLiteral("EXISTING"), QStringLiteral("M"), 16))
                  .kind,
              ChartWriteKind::busy);
    EXPECT_EQ(test::run(std::move(move)).kind, ChartWriteKind::saved);
    // accepted once the first ended
    EXPECT_EQ(test::run(h->applyQuickChart(QStringLiteral("SEALANT"), QStringLiteral("EXISTING"), QStringLiteral("O"), 16))
                  .kind,
              ChartWriteKind::saved);
    EXPECT_TRUE(h->writing(QStringLiteral("16/O")) == false);
}

TEST(ChartWriteGuard, FinishedWritesReportTheirFollowUps)
{
    MaterialTake short_;
    TreatmentMaterial resin;
    resin.itemName = QStringLiteral("Resin");
    resin.qty = 3;
    resin.consumedQty = 1;
    short_.takenShort << resin;
    struct Case {
        const char *name;
        ChartWriteOutcome outcome;
        bool result;
        QString notice;
        int durationMs;
    };
    auto with = [](auto change) {
        ChartWriteOutcome o{ChartWriteKind::saved};
        change(o);
        return o;
    };
    const std::vector<Case> cases{
        {"a plain save", with([](auto &) {}), true, QString(), -1},
        {"a plan error", with([](auto &o) { o.planError = std::make_exception_ptr(std::runtime_error("plan")); }), true,
         QStringLiteral("Saved on the chart, but the treatment plan and the bill could not be updated — check them."),
         4000},
        {"a charge only an admin may void",
         with([](auto &o) { o.planError = std::make_exception_ptr(ChargeVoidNeedsAdmin(QStringLiteral("L1"))); }),
         true,
         QStringLiteral("Status changed. The charge for this treatment stays on the bill: only an owner or a manager "
                        "can remove it."),
         8000},
        {"a completion that took less than planned", with([&](auto &o) { o.take = short_; }), true,
         QStringLiteral("Procedure completed. Only 1 of 3 taken for \u2068Resin\u2069: stock ran short."), 8000},
        {"a completion that took everything", with([](auto &o) { o.take = MaterialTake(); }), true, QString(), -1},
        {"a correction not on the plan",
         ChartWriteOutcome::refused(std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::correctionNotOnPlan))),
         false,
         QStringLiteral("This treatment was charged as it was first recorded, and the treatment plan has no line for "
                        "the corrected one. Add the corrected treatment to the plan first, then correct it here: the "
                        "charge moves to it. The old line goes back to Planned — remove it on the plan page (Remove "
                        "procedure)."),
         8000},
        {"a missing tooth",
         ChartWriteOutcome::refused(std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::toothGone))), false,
         QStringLiteral("This tooth is missing or extracted — only an implant or a bridge can be charted on it."), 4000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::PageHost host(QStringLiteral("en"), QSize(700, 400));
        host.show();
        EXPECT_EQ(reportChartWrite(&host, c.outcome), c.result);
        const Shown shown = shownOn(&host);
        EXPECT_EQ(shown.text, c.notice);
        EXPECT_EQ(shown.durationMs, c.durationMs);
    }
    EXPECT_EQ(QString::fromUtf8(ChargeVoidNeedsAdmin(QStringLiteral("L1")).what()),
              QStringLiteral("ChargeVoidNeedsAdmin: tp-L1"));
}

TEST(ChartWriteGuard, PersianNoticesRestoreTheirNonJoiners)
{
    test::PageHost host(QStringLiteral("fa"), QSize(700, 400));
    host.show();
    showChartWriteError(&host, std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::noPermission)));
    EXPECT_EQ(shownOn(&host).text, QStringLiteral("این چارت را می\u200Cتوانید ببینید، اما اجازهٔ تغییر آن را ندارید."));
    ChartWriteOutcome o{ChartWriteKind::saved};
    o.planError = std::make_exception_ptr(std::runtime_error("plan"));
    reportChartWrite(&host, o);
    EXPECT_EQ(shownOn(&host).text,
              QStringLiteral("روی چارت ثبت شد، اما طرح درمان و صورتحساب به\u200Cروز نشد؛ آن\u200Cها را بررسی کنید."));
}

TEST(ChartWriteGuard, NoticesLookAsAUserSeesThem)
{
    for (const char *language : {"en", "fa"}) {
        for (const auto &[name, error] :
             std::vector<std::pair<QString, std::exception_ptr>>{
                 {QStringLiteral("scope"), std::make_exception_ptr(DoctorScopeRefused())},
                 {QStringLiteral("correction"),
                  std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::correctionNotOnPlan))},
                 {QStringLiteral("charged"),
                  std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::chargedCompletion))}}) {
            test::PageHost host(QString::fromLatin1(language), QSize(420, 860));
            host.show();
            showChartWriteError(&host, error);
            AppNotice *notice = AppNotice::current(&host);
            ASSERT_NE(notice, nullptr);
            ASSERT_TRUE(test::waitUntil([&] { return notice->isVisible(); }));
            test::waitUntil([] { return false; }, AppNotice::kFadeMs * 2); // faded in
            test::renderToPng(&host, QStringLiteral("chart_notice_") + name + QLatin1Char('_') + QString::fromLatin1(language),
                              host.size());
        }
        test::PageHost host(QString::fromLatin1(language), QSize(1280, 800));
        host.show();
        ChartWriteOutcome o{ChartWriteKind::saved};
        o.planError = std::make_exception_ptr(ChargeVoidNeedsAdmin(QStringLiteral("L1")));
        reportChartWrite(&host, o);
        test::waitUntil([] { return false; }, AppNotice::kFadeMs * 2);
        test::renderToPng(&host, QStringLiteral("chart_notice_charge_stays_") + QString::fromLatin1(language), host.size());
    }
}
