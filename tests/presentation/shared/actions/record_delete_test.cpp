#include "core/async/clock.h"
#include "core/errors/refusals.h"
#include "domain/access/access_fixture.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

MemberFacts memberHolding(const QList<Capability> &held)
{
    MemberFacts m = test::memberOf(UserRole::receptionist);
    for (Capability c : allCapabilities())
        m.overrides.insert(capabilityName(c), held.contains(c));
    return m;
}

ConfirmDialog *openConfirm(QWidget *window)
{
    ConfirmDialog *found = nullptr;
    test::waitUntil([&] {
        found = dynamic_cast<ConfirmDialog *>(ModalLayer::of(window).top());
        return found != nullptr;
    });
    return found;
}

// A record that the operations delete and bring back, counting what happened.
struct Record {
    bool present = true;
    int deletes = 0;
    int restores = 0;
    int changes = 0;
    std::exception_ptr deleteFails;
    std::exception_ptr restoreFails;

    RecordDelete::Operation remove()
    {
        return [this]() -> QCoro::Task<> {
            ++deletes;
            if (deleteFails)
                std::rethrow_exception(deleteFails);
            present = false;
            co_return;
        };
    }
    RecordDelete::Operation restore()
    {
        return [this]() -> QCoro::Task<> {
            ++restores;
            if (restoreFails)
                std::rethrow_exception(restoreFails);
            present = true;
            co_return;
        };
    }
    std::function<void()> onChanged()
    {
        return [this] { ++changes; };
    }
};

QString noticeText(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    return notice ? notice->message() : QString();
}

} // namespace

TEST(RecordDelete, AllowedNeedsTheWriteRightAndForAFinalRecordTheSettingsRight)
{
    test::SignedInFixture signedIn;
    using C = Capability;
    const struct {
        QList<C> held;
        bool isFinal;
        bool allowed;
    } rows[] = {
        {{C::patientRecordsWrite}, false, true},
        {{C::patientRecordsWrite}, true, false},
        {{C::patientRecordsWrite, C::clinicSettingsWrite}, true, true},
        {{C::clinicSettingsWrite}, false, false},
        {{C::clinicSettingsWrite}, true, false},
        {{}, false, false},
    };
    for (const auto &row : rows) {
        *signedIn.member = memberHolding(row.held);
        EXPECT_EQ(RecordDelete::allowed(C::patientRecordsWrite, row.isFinal), row.allowed)
            << row.held.size() << " final " << row.isFinal;
    }
    // the record's own right ignores the doctor scope
    MemberFacts scoped = test::linkedAssistant();
    *signedIn.member = scoped;
    EXPECT_FALSE(Permissions::can(C::clinicalChartWrite));
    EXPECT_TRUE(RecordDelete::allowed(C::clinicalChartWrite, false));
}

TEST(RecordDelete, AsksInTheRecordsWordsAndDismissingCountsAsCancel)
{
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    const struct {
        bool isFinal;
        std::optional<QString> message;
        QString asked;
    } rows[] = {
        {true, std::nullopt,
         QStringLiteral(
             "Delete this signed record? It is part of the patient's legal file and disappears from every device.")},
        {false, std::nullopt, QStringLiteral("Delete this record? It disappears from every device.")},
        {false, QStringLiteral("Delete this consent?"), QStringLiteral("Delete this consent?")},
    };
    for (const auto &row : rows) {
        Record record;
        auto deleting = RecordDelete::run(&host, record.remove(), record.restore(), row.isFinal, row.message);
        ConfirmDialog *dialog = openConfirm(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->message(), row.asked);
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Delete"));
        EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(dialog->confirmButton()->styleSheet().contains(Theme::mc(&host).danger.name()));
        if (row.isFinal)
            test::renderToPng(&host, QStringLiteral("delete_dialog_en"), QSize(1280, 800));
        ModalLayer::of(&host).close(dialog); // a tap outside or Escape
        EXPECT_FALSE(test::run(std::move(deleting)));
        EXPECT_EQ(record.deletes, 0);
    }
    Record record;
    auto deleting = RecordDelete::run(&host, record.remove(), record.restore(), false);
    openConfirm(&host)->cancelButton()->click();
    EXPECT_FALSE(test::run(std::move(deleting)));
    EXPECT_EQ(record.deletes, 0);
}

TEST(RecordDelete, DeleteThenUndoRestoresAndReportsBothChanges)
{
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    Record record;
    auto deleting = RecordDelete::run(&host, record.remove(), record.restore(), false, std::nullopt, record.onChanged());
    openConfirm(&host)->confirmButton()->click();
    ASSERT_TRUE(test::run(std::move(deleting)));
    EXPECT_FALSE(record.present);
    EXPECT_EQ(record.changes, 1);
    AppNotice *notice = AppNotice::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), QStringLiteral("Deleted"));
    EXPECT_TRUE(notice->timed());
    const auto timers = notice->findChildren<QTimer *>();
    EXPECT_TRUE(std::any_of(timers.begin(), timers.end(),
                            [](QTimer *t) { return t->isSingleShot() && t->interval() == 4000; }));
    ASSERT_NE(notice->actionButton(), nullptr);
    EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("Undo"));
    notice->actionButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return record.present; }));
    EXPECT_EQ(record.restores, 1);
    EXPECT_EQ(record.changes, 2);
}

TEST(RecordDelete, FailuresShowTheViewOnlyNoticeOrTheErrorText)
{
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    host.show();
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const struct {
        std::exception_ptr error;
        QString shown;
    } rows[] = {
        {std::make_exception_ptr(DoctorScopeRefused()),
         QStringLiteral("فقط مشاهده: این بیمار از بیماران درمانگرانِ شما نیست.")},
        {std::make_exception_ptr(WriteBlockedException()),
         appErrorMessage(*fa, std::make_exception_ptr(WriteBlockedException()))},
    };
    for (const auto &row : rows) {
        Record record;
        record.deleteFails = row.error;
        auto deleting =
            RecordDelete::run(&host, record.remove(), record.restore(), false, std::nullopt, record.onChanged());
        openConfirm(&host)->confirmButton()->click();
        EXPECT_FALSE(test::run(std::move(deleting)));
        EXPECT_EQ(noticeText(&host), row.shown);
        EXPECT_EQ(record.changes, 0);
    }
    // a failed undo leaves the record deleted and says why
    Record record;
    record.restoreFails = std::make_exception_ptr(DoctorScopeRefused());
    auto deleting = RecordDelete::run(&host, record.remove(), record.restore(), false);
    openConfirm(&host)->confirmButton()->click();
    ASSERT_TRUE(test::run(std::move(deleting)));
    AppNotice::current(&host)->actionButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return noticeText(&host) == rows[0].shown; }));
    EXPECT_FALSE(record.present);
}

TEST(RecordDelete, ScreenClosedWhileDeletingGetsTrueAndNoNotice)
{
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    auto *screen = new QWidget(&host);
    screen->resize(400, 300);
    screen->show();
    FakeClock clock;
    int changes = 0;
    RecordDelete::Operation slowDelete = [clock = &clock]() -> QCoro::Task<> {
        co_await clock->sleep(std::chrono::seconds(1));
    };
    auto deleting = RecordDelete::run(
        screen, slowDelete, []() -> QCoro::Task<> { co_return; }, false, std::nullopt, [&changes] { ++changes; });
    openConfirm(&host)->confirmButton()->click();
    test::drainEvents();
    delete screen;
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(test::run(std::move(deleting)));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(AppNotice::current(&host), nullptr);
}
