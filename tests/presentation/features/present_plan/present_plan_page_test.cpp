#include "presentation/features/present_plan/present_plan_page.h"

#include "platform/share/share_sheet.h"
#include "presentation/features/chart/three_d/chart3d_view.h"
#include "presentation/features/present_plan/bloc/present_plan_cubit.h"
#include "presentation/features/present_plan/widgets/chart3d_presentation_page.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include "presentation/features/chart/three_d/chart_record_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <QCoroTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ClinicalRecord rec(int tooth, const char *surface, const char *code, const char *status, int minutes = 0)
{
    return test::chartRecord(tooth, surface, code, status, minutes);
}

// Three cards: 16 (caries M+O), 11 (composite B, started), 36 (extraction).
QList<ClinicalRecord> plan()
{
    return {rec(16, "M", "CARIES", "PLANNED"), rec(16, "O", "CARIES", "PLANNED", 1),
            rec(11, "B", "COMPOSITE", "IN_PROGRESS", 2), rec(36, "WHOLE", "EXTRACT", "PLANNED", 3),
            rec(26, "WHOLE", "CROWN", "COMPLETED", 4)};
}

class RecordingShare final : public ShareSheet {
public:
    QStringList names;
    QList<QByteArray> files;
    void shareText(const QString &, const QRect &) override { }
    void shareFile(const QString &name, const QByteArray &bytes, const QRect &) override
    {
        names << name;
        files << bytes;
    }
};

struct PresentWorld {
    test::PageHost host;
    QTemporaryDir folder;
    std::shared_ptr<RecordingShare> share = std::make_shared<RecordingShare>();
    Chart3DPresentationPage *page = nullptr;
    int exits = 0;

    explicit PresentWorld(QList<ClinicalRecord> records = plan(), const QString &language = QStringLiteral("en"),
                          QSize size = QSize(1280, 800)) :
        host(language, size)
    {
        CameraFlight::animationsOff() = true;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        Chart3DPresentationPage::Args args;
        args.records = std::move(records);
        args.title = QStringLiteral("سارا احمدی");
        args.onExit = [this] { ++exits; };
        args.share = share;
        const QString dir = folder.path();
        // the folder answers a moment later, as a disk does, so that a second share can ask while one runs
        args.shareFolder = [dir]() -> QCoro::Task<QString> {
            QTimer later;
            later.setSingleShot(true);
            later.start(30);
            co_await later;
            co_return dir;
        };
        page = new Chart3DPresentationPage(std::move(args), &host);
        column->addWidget(page);
        host.show();
        test::drainEvents();
        page->view()->renderIfNeeded();
    }
    ~PresentWorld() { CameraFlight::animationsOff() = false; }
    PresentationCubit &cubit() { return *page->cubit(); }
    QString cardText(int i) const { return page->cardButtons().at(i)->accessibleName(); }
};

} // namespace

TEST(PresentPlanPage, CardsStepByKeysAndWrap)
{
    PresentWorld w;
    ASSERT_EQ(w.page->cardButtons().size(), 3);
    EXPECT_EQ(w.cardText(0), QStringLiteral("Tooth 16, Treating the decay on the front-facing side, chewing surface"));
    EXPECT_EQ(w.cardText(1), QStringLiteral("Tooth 11, A tooth-coloured filling on the lip side"));
    EXPECT_LE(w.page->cardButtons().at(0)->width(), 264);
    EXPECT_EQ(w.page->cardButtons().at(0)->height(), 104);

    w.page->setFocus();
    QTest::keyClick(w.page, Qt::Key_Left);
    EXPECT_EQ(w.cubit().state().current, 2) << "previous with no current card goes to the last";
    QTest::keyClick(w.page, Qt::Key_Right);
    EXPECT_EQ(w.cubit().state().current, 0) << "next from the last goes to the first";
    QTest::keyClick(w.page, Qt::Key_PageDown);
    EXPECT_EQ(w.cubit().state().current, 1);
    EXPECT_EQ(w.cubit().state().selectedTooth, 11);
    EXPECT_FALSE(w.page->controller()->preset()) << "the camera flew to the tooth";
    QTest::keyClick(w.page, Qt::Key_PageUp);
    EXPECT_EQ(w.cubit().state().current, 0);

    w.cubit().tapTooth(36);
    EXPECT_EQ(w.cubit().state().current, 2) << "a tooth with a card selects the card";
    w.cubit().tapTooth(45);
    EXPECT_EQ(w.cubit().state().current, -1);
    EXPECT_EQ(w.cubit().state().selectedTooth, 45);

    QTest::keyClick(w.page, Qt::Key_Escape);
    EXPECT_EQ(w.exits, 1);
}

TEST(PresentPlanPage, SpacePlaysACardEveryFourSecondsAndStops)
{
    PresentWorld w;
    w.page->setFocus();
    QTest::keyClick(w.page, Qt::Key_Space);
    EXPECT_TRUE(w.cubit().state().playing);
    EXPECT_EQ(w.cubit().state().current, 0);
    EXPECT_TRUE(test::waitUntil([&] { return w.cubit().state().current == 1; }, 6000));
    QTest::keyClick(w.page, Qt::Key_Space);
    EXPECT_FALSE(w.cubit().state().playing);
}

TEST(PresentPlanPage, NothingPlannedShowsTheEmptyText)
{
    PresentWorld w({rec(26, "WHOLE", "CROWN", "COMPLETED")});
    EXPECT_TRUE(w.page->cardButtons().isEmpty());
    auto *empty = w.page->findChild<QLabel *>(QStringLiteral("present:empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->text().startsWith(QStringLiteral("Nothing is planned on the chart yet")));
    EXPECT_FALSE(w.page->findChild<QWidget *>(QStringLiteral("present:strip"))->isVisible());
    QTest::keyClick(w.page, Qt::Key_Right);
    QTest::keyClick(w.page, Qt::Key_Space);
    EXPECT_EQ(w.cubit().state(), PresentationState{});
}

TEST(PresentPlanPage, SharingAfterWritesTheAfterPictureOnce)
{
    PresentWorld w;
    w.page->view()->setFixedSize(800, 500);
    test::drainEvents();
    w.page->view()->renderIfNeeded();
    ASSERT_EQ(w.page->controller()->viewport(), QSizeF(800, 500));
    w.page->beforeAfter()->segment(QStringLiteral("after"))->click();
    ASSERT_TRUE(w.cubit().state().after);
    w.page->share();
    w.page->share(); // asked again while the first runs: ignored
    ASSERT_TRUE(test::waitUntil([&] { return !w.cubit().state().sharing; }));
    ASSERT_EQ(w.share->names, QStringList{QStringLiteral("treatment-plan-after.png")});
    const QImage picture = QImage::fromData(w.share->files.first(), "PNG");
    EXPECT_EQ(picture.size(), QSize(1600, 1000));
    EXPECT_TRUE(QFile::exists(QDir(w.folder.path()).filePath(QStringLiteral("treatment-plan-after.png"))));
    EXPECT_TRUE(w.page->findChild<QToolButton *>(QStringLiteral("present:share"))->isEnabled());
}

TEST(PresentPlanPage, AFailedShareIsShownAndClearsTheFlag)
{
    PresentWorld w;
    w.page->view()->renderIfNeeded();
    std::exception_ptr seen;
    auto sharing = w.cubit().share(
        [](QList<ClinicalRecord>) -> QCoro::Task<QByteArray> { co_return QByteArray("png"); }, w.share,
        []() -> QCoro::Task<QString> { co_return QStringLiteral("/nonexistent/folder/for/sure"); },
        [&seen](std::exception_ptr e) { seen = e; });
    test::run(std::move(sharing));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(w.cubit().state().sharing);
    EXPECT_TRUE(w.share->names.isEmpty());
}

TEST(PresentPlanPage, TheSwitchStandsInTheHeaderFrom600)
{
    for (const auto &[width, inRow] : {std::pair{599, false}, std::pair{600, true}}) {
        SCOPED_TRACE(width);
        PresentWorld w(plan(), QStringLiteral("en"), QSize(width, 800));
        w.page->header()->resize(width, w.page->header()->height());
        test::drainEvents();
        auto *grid = qobject_cast<QGridLayout *>(w.page->header()->layout());
        int row = -1, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(w.page->beforeAfter()), &row, &col, &rs, &cs);
        EXPECT_EQ(row == 0, inRow);
    }
}

TEST(PresentPlanPage, LoadsFromTheRouteAndRetriesAfterAFailure)
{
    int reads = 0;
    PresentPlanActions actions;
    actions.records = [&reads](QString) -> QCoro::Task<QList<ClinicalRecord>> {
        if (++reads == 1)
            throw std::runtime_error("disk gone");
        co_return QList<ClinicalRecord>{rec(75, "O", "CARIES", "PLANNED")};
    };
    actions.patient = [](QString) -> QCoro::Task<std::optional<Patient>> {
        Patient p;
        p.firstName = QStringLiteral("Sara");
        p.lastName = QStringLiteral("Ahmadi");
        co_return p;
    };
    actions.numbering = [] { return ToothNumberingSystem::fdi; };
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    auto *column = new QVBoxLayout(&host);
    auto *page = new PresentPlanPage(QStringLiteral("p1"), actions, &host);
    column->addWidget(page);
    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return page->cubit()->state().phase == PresentPlanLoad::Phase::failed; }));
    EXPECT_EQ(page->holding()->title(), QStringLiteral("Present the plan"));
    auto *message = page->findChild<QLabel *>(QStringLiteral("errorViewMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Couldn't load this chart"));
    auto *retry = page->findChild<QPushButton *>(QStringLiteral("errorViewRetry"));
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    test::renderToPng(&host, QStringLiteral("present_plan_load_failed_en"), QSize(1280, 800));
    retry->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->presentation() != nullptr; }));
    EXPECT_TRUE(page->cubit()->state().primary) << "a record on 75 gives the primary dentition";
    EXPECT_EQ(page->cubit()->state().title, QStringLiteral("Sara Ahmadi"));
}

TEST(PresentPlanPage, Looks)
{
    struct Look {
        const char *name;
        const char *language;
        QSize size;
    };
    const Look looks[] = {
        {"present_plan_fa_1280", "fa", QSize(1280, 800)},
        {"present_plan_en_1280", "en", QSize(1280, 800)},
        {"present_plan_fa_599", "fa", QSize(599, 860)},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        PresentWorld w(plan(), QString::fromLatin1(look.language), look.size);
        w.cubit().goTo(0);
        test::drainEvents();
        EXPECT_FALSE(test::renderToPng(&w.host, QString::fromLatin1(look.name), look.size).isEmpty());
    }
}
