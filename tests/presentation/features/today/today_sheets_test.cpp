#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_probe_fixture.h"
#include "l10n/app_localizations.h"
#include "presentation/features/today/today_page.h"
#include "presentation/features/today/widgets/insurance_expiring_sheet.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/glass_surface.h"
#include "presentation/shared/theme/modal_layer.h"
#include "core/async/fire_and_forget.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ExpiringCoverage coverage(QString id, QString patientId, QString name, QString payerEn, QString payerFa,
                          QDate expiry, bool expired, bool family = false)
{
    ExpiringCoverage row;
    row.coverage.id = std::move(id);
    row.coverage.patientId = std::move(patientId);
    row.coverage.payerNameEn = std::move(payerEn);
    row.coverage.payerNameFa = std::move(payerFa);
    row.coverage.expiryDate = QDateTime(expiry, QTime(0, 0));
    row.coverage.coversFamily = family;
    row.patientName = std::move(name);
    row.expired = expired;
    return row;
}

// The sheet opened over a window, with what it was given and what it handed over.
struct SheetWorld {
    std::optional<ExpiringCoverageRows> rows;
    QStringList chosen;
    std::optional<int> depthWhenChosen;
    test::PageHost host;
    QWidget *page = nullptr;

    explicit SheetWorld(const QString &language, QSize size = QSize(1280, 800)) : host(language, size)
    {
        auto *layout = new QVBoxLayout(&host);
        page = new QWidget(&host);
        layout->addWidget(page);
        host.show();
    }
    void open()
    {
        fireAndForget(showInsuranceExpiringSheet(
                          page,
                          [this]() -> QCoro::Task<ExpiringCoverageRows> {
                              if (!rows)
                                  throw std::runtime_error("database is locked");
                              co_return ExpiringCoverageRows(*rows);
                          },
                          [this](const QString &id) {
                              depthWhenChosen = ModalLayer::of(&host).depth();
                              chosen << id;
                          }),
                      QStringLiteral("test"), QStringLiteral("sheet"));
        test::drainEvents();
    }
    InsuranceExpiringSheet *sheet() const
    {
        return dynamic_cast<InsuranceExpiringSheet *>(
            host.findChild<QWidget *>(QStringLiteral("today:insuranceSheet")));
    }
};

} // namespace

TEST(InsuranceExpiringSheet, ShowsItsStatesInTheirTexts)
{
    const QDate today(2026, 3, 10);
    struct Row {
        const char *name;
        const char *language;
        std::optional<ExpiringCoverageRows> rows;
        QString shown;
        QString message;
    };
    const std::vector<Row> rows{
        {"nothing expiring", "en", ExpiringCoverageRows{}, "empty", "Nothing needs following up right now."},
        {"nothing expiring, Persian", "fa", ExpiringCoverageRows{}, "empty",
         QStringLiteral("در حال حاضر چیزی برای پیگیری نیست.")},
        {"a failed read", "en", std::nullopt, "failed", "Couldn't load the worklist"},
        {"a failed read, Persian", "fa", std::nullopt, "failed", QStringLiteral("فهرست کارها بارگیری نشد")},
        {"rows", "en",
         ExpiringCoverageRows{{coverage("c1", "p1", "Sara Ahmadi", "Iran Insurance", QStringLiteral("بیمه ایران"),
                                        today.addDays(-1), true)},
                              {}},
         "rows", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SheetWorld w(QString::fromLatin1(row.language));
        w.rows = row.rows;
        w.open();
        ASSERT_TRUE(w.sheet());
        EXPECT_EQ(w.sheet()->shown().toStdString(), row.shown.toStdString());
        EXPECT_EQ(w.sheet()->messageText().toStdString(), row.message.toStdString());
        EXPECT_EQ(w.sheet()->headerText().toStdString(),
                  (QString::fromLatin1(row.language) == QLatin1String("fa") ? QStringLiteral("انقضای بیمه")
                                                                            : QStringLiteral("Insurance expiring"))
                      .toStdString());
        EXPECT_LE(w.sheet()->width(), 560);
        EXPECT_GT(w.sheet()->width(), 400);
        ModalLayer::of(&w.host).dismissTop();
        test::drainEvents();
    }
}

TEST(InsuranceExpiringSheet, RowsReadTheirCoverageAndChoosingClosesTheSheetFirst)
{
    const QDate today(2026, 3, 10);
    SheetWorld w(QStringLiteral("en"), QSize(1280, 800));
    w.rows = ExpiringCoverageRows{
        {coverage("c1", "p1", "Sara Ahmadi", "Iran Insurance", QStringLiteral("بیمه ایران"), today.addDays(-1), true),
         coverage("c2", "p2", QStringLiteral("علی رضایی"), "Dana", QStringLiteral("دانا"), QDate(2026, 3, 25), false,
                  true)},
        {{QStringLiteral("c2"), {QStringLiteral("مریم رضایی"), QStringLiteral("John Rezaei")}}}};
    w.open();
    ASSERT_EQ(w.sheet()->cards().size(), 2);
    const auto texts = [](QWidget *card) {
        QStringList found;
        for (QWidget *child : card->findChildren<QWidget *>())
            if (auto *t = dynamic_cast<DirectedText *>(child))
                found << t->text();
        return found;
    };
    const QStringList expired = texts(w.sheet()->cards().at(0));
    EXPECT_EQ(expired, (QStringList{"Sara Ahmadi", "Iran Insurance"}));
    EXPECT_TRUE(w.sheet()->cards().at(0)->findChild<QWidget *>(QStringLiteral("today:coverageExpired")));
    const QStringList coming = texts(w.sheet()->cards().at(1));
    EXPECT_EQ(coming, (QStringList{QStringLiteral("علی رضایی"), QStringLiteral("Dana · Valid until Mar 25, 2026"),
                                   QStringLiteral("Family policy — coming in: \u2068مریم رضایی\u2069 · \u2068John "
                                                  "Rezaei\u2069")}));
    EXPECT_FALSE(w.sheet()->cards().at(1)->findChild<QWidget *>(QStringLiteral("today:coverageExpired")));
    test::renderToPng(&w.host, QStringLiteral("today_insurance_sheet_en_1280x800"), QSize(1280, 800));

    // a tap on the card: the sheet is gone before the patient's insurance page opens
    QWidget *card = w.sheet()->cards().at(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &press);
    QCoreApplication::sendEvent(card, &release);
    test::drainEvents();
    EXPECT_EQ(w.chosen, QStringList{QStringLiteral("p2")});
    EXPECT_EQ(w.depthWhenChosen, std::optional<int>(0));
}

TEST(InsuranceExpiringSheet, PersianRowsJoinWithThePersianComma)
{
    SheetWorld w(QStringLiteral("fa"), QSize(420, 860));
    w.rows = ExpiringCoverageRows{
        {coverage("c2", "p2", QStringLiteral("علی رضایی"), "Dana", QStringLiteral("دانا"), QDate(2026, 3, 25), false,
                  true)},
        {{QStringLiteral("c2"), {QStringLiteral("مریم رضایی"), QStringLiteral("John Rezaei")}}}};
    w.open();
    ASSERT_EQ(w.sheet()->cards().size(), 1);
    QStringList found;
    for (QWidget *child : w.sheet()->cards().at(0)->findChildren<QWidget *>())
        if (auto *t = dynamic_cast<DirectedText *>(child))
            found << t->text();
    EXPECT_EQ(found, (QStringList{QStringLiteral("علی رضایی"), QStringLiteral("دانا، اعتبار تا ۵ فروردین ۱۴۰۵"),
                                  QStringLiteral("بیمهٔ خانوادگی — نوبت آینده: \u2068مریم رضایی\u2069، \u2068John "
                                                 "Rezaei\u2069")}));
    test::renderToPng(&w.host, QStringLiteral("today_insurance_sheet_fa_420x860"), QSize(420, 860));
}

namespace {

TodayBoard threeVisits()
{
    TodayBoard b;
    b.date = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    auto add = [&b](QString name, QTime time, QString op, std::optional<QString> provider, QString status) {
        TodayAppointment a;
        a.id = name;
        a.patientName = std::move(name);
        a.startTime = QDateTime(b.date.date(), time);
        a.operatoryId = std::move(op);
        a.providerName = std::move(provider);
        a.visitStatus = std::move(status);
        b.appointments.append(a);
    };
    add(QStringLiteral("Sara Ahmadi"), QTime(9, 0), QStringLiteral("Op 1"), QStringLiteral("Dr. Karimi"),
        QStringLiteral("completed"));
    add(QStringLiteral("John Smith"), QTime(10, 30), QStringLiteral("Op 2"), std::nullopt, QStringLiteral("seated"));
    add(QStringLiteral("Neda Ahmadi"), QTime(11, 15), QStringLiteral("Op 1"), QStringLiteral("Dr. Karimi"),
        QStringLiteral("no_show"));
    return b;
}

test::PdfProbe daySheet(const TodayBoard &board, const char *language, const QString &name)
{
    const auto texts = lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
    const pdf::Document document = TodayPage::daySheetDocument(PdfFonts::regular(), board, PdfFonts::bold(),
                                                               isPersian(*texts), *texts);
    return test::PdfProbe(pdf::renderPdf(document), name);
}

} // namespace

TEST(TodayDaySheet, AnEmptyDayHoldsItsTitleDateAndText)
{
    TodayBoard empty;
    empty.date = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    const test::PdfProbe en = daySheet(empty, "en", QStringLiteral("today_day_sheet_empty_en"));
    const QString enText = en.foldedText(1);
    EXPECT_TRUE(enText.contains(QStringLiteral("Day sheet"))) << enText.toStdString();
    EXPECT_TRUE(enText.contains(QStringLiteral("Tuesday, March 10, 2026"))) << enText.toStdString();
    EXPECT_TRUE(enText.contains(QStringLiteral("No appointments today."))) << enText.toStdString();

    const test::PdfProbe fa = daySheet(empty, "fa", QStringLiteral("today_day_sheet_empty_fa"));
    const QString faText = fa.foldedText(1);
    EXPECT_TRUE(faText.contains(QStringLiteral("برگهٔ روز"))) << faText.toStdString();
    EXPECT_TRUE(test::lettersOf(faText).contains(test::lettersOf(QStringLiteral("سه‌شنبه ۱۹ اسفند ۱۴۰۴"))))
        << faText.toStdString();
    EXPECT_TRUE(faText.contains(QStringLiteral("امروز نوبتی ندارید."))) << faText.toStdString();
}

TEST(TodayDaySheet, VisitsInBoardOrderWithTheirStatusLabels)
{
    const test::PdfProbe en = daySheet(threeVisits(), "en", QStringLiteral("today_day_sheet_three_en"));
    // one line a visit, in the board's order, as a reader lays the table out
    QStringList lines;
    for (const QString &line : en.layoutText().split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char(':')) && !line.contains(QStringLiteral("Start Time")))
            lines << line.simplified();
    const QStringList expected{"09:00 Sara Ahmadi Op 1 Dr. Karimi Completed", "10:30 John Smith Op 2 In chair",
                               "11:15 Neda Ahmadi Op 1 Dr. Karimi No-show"};
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    const test::PdfProbe fa = daySheet(threeVisits(), "fa", QStringLiteral("today_day_sheet_three_fa"));
    const QString faText = fa.foldedText(1);
    EXPECT_TRUE(faText.contains(QStringLiteral("۰۹:۰۰")) || test::lettersOf(faText).contains(QStringLiteral("۰۹۰۰")))
        << faText.toStdString();
    EXPECT_TRUE(faText.contains(QStringLiteral("تکمیل شد"))) << faText.toStdString();
    // the start time stands at the right of its header line
    const QList<test::PdfWord> start = fa.find(QStringLiteral("شروع"));
    ASSERT_FALSE(start.isEmpty());
    double rightmost = 0;
    for (const test::PdfWord &word : fa.words())
        if (word.page == start.first().page && qAbs(word.box.top() - start.first().box.top()) < 1.0)
            rightmost = std::max(rightmost, word.box.right());
    EXPECT_DOUBLE_EQ(std::max(start.first().box.right(), fa.find(QStringLiteral("زمان")).value(0).box.right()),
                     rightmost);
}

TEST(TodayDaySheet, PrintingReadsAFreshBoardAndPresentsTheDocument)
{
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    QStringList calls;
    TodayPageActions actions;
    actions.watchToday = [] { return Stream<TodayBoard>::just(TodayBoard{}); };
    actions.freshBoard = [&calls]() -> QCoro::Task<TodayBoard> {
        calls << QStringLiteral("board");
        co_return threeVisits();
    };
    actions.presentPdf = [&calls](PdfExport::Builder builder, QString title) -> QCoro::Task<QString> {
        auto building = builder();
        const pdf::Document document = co_await std::move(building);
        calls << QStringLiteral("pdf|") + title + QStringLiteral("|")
                + QString::number(pdf::renderPdf(document).startsWith("%PDF"));
        co_return QString();
    };
    auto *layout = new QVBoxLayout(&host);
    auto *page = new TodayPage(actions, &host);
    layout->addWidget(page);
    host.show();
    test::drainEvents();
    page->daySheetButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (QStringList{"board", "pdf|day-sheet|1"}));

    // a failed read is said, and nothing is presented
    calls.clear();
    actions.freshBoard = []() -> QCoro::Task<TodayBoard> { throw std::runtime_error("disk I/O error"); co_return {}; };
    auto *failing = new TodayPage(actions, &host);
    layout->addWidget(failing);
    test::drainEvents();
    auto printing = failing->printDaySheet();
    test::drainEvents();
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(AppNotice::current(&host));
    EXPECT_EQ(AppNotice::current(&host)->message(),
              QStringLiteral("Something went wrong and the change was not saved. Please try again."));
}
