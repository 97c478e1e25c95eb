#include "presentation/features/audit/audit_page.h"

#include "data/auth/scripted_auth.h"
#include "data/repositories/offline_audit_repository.h"
#include "data/repositories/store_world.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kBase(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

// The page over the real audit store on an encrypted database.
struct AuditWorld : test::StoreWorld {
    std::shared_ptr<OfflineAuditRepository> store;

    explicit AuditWorld(const QString &file = QStringLiteral("audit-page.db")) : test::StoreWorld(file)
    {
        store = OfflineAuditRepository::create(db, *engine);
    }
    void add(const QString &id, const QString &table, const QString &operation, int minute,
             const QString &user = QStringLiteral("u-owner"))
    {
        QJsonObject row{{"id", id},
                        {"entity_table", table},
                        {"row_id", "r1"},
                        {"operation", operation},
                        {"at", kBase.addSecs(minute * 60).toString(Qt::ISODate)},
                        {"clinic_id", "c1"}};
        if (!user.isEmpty())
            row.insert(QStringLiteral("user_id"), user);
        test::run(store->applyRemote(row));
    }
    AuditActions actions()
    {
        AuditActions a;
        auto s = store;
        a.read = [s]() { return s->getRecent(); };
        return a;
    }
    AuditPage *open(test::PageHost &host)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new AuditPage(actions(), &host);
        layout->addWidget(page);
        host.show();
        EXPECT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }));
        test::drainEvents();
        return page;
    }
};

} // namespace

TEST(AuditPage, OfTwoHundredAndFiftyEntriesTheTwoHundredNewestShowNewestFirst)
{
    AuditWorld w;
    for (int i = 0; i < 250; ++i)
        w.add(QStringLiteral("a%1").arg(i), QStringLiteral("patients"), QStringLiteral("upsert"), i);
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AuditPage *page = w.open(host);
    ASSERT_EQ(page->shownView(), 2);
    const auto &lines = page->lines();
    ASSERT_EQ(lines.size(), 200);
    EXPECT_EQ(lines.first().entry.id, QStringLiteral("a249"));
    EXPECT_EQ(lines.last().entry.id, QStringLiteral("a50"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_GT(lines[i - 1].entry.at, lines[i].entry.at) << i;
    EXPECT_EQ(page->titleOf(lines.first()), QStringLiteral("upsert · patients"));
    EXPECT_EQ(test::findIn<QWidget>(page, QStringLiteral("audit:list"))->findChildren<AppCard *>(QStringLiteral("audit:entry")).size(), 200);
}

TEST(AuditPage, EntriesReadInEitherLanguageWithTheirIconAndUser)
{
    struct Row {
        const char *language;
        QString exportTitle;
        QString seriesTitle;
        QString auditTitle;
        QString pageTitle;
        QString separator;
    };
    const Row rows[] = {
        {"en", QStringLiteral("export · clinic data"), QStringLiteral("upsert · appointment series"),
         QStringLiteral("upsert · audit"), QStringLiteral("Audit log"), QStringLiteral(" · ")},
        {"fa", QStringLiteral("export، clinic data"), QStringLiteral("upsert، appointment series"),
         QStringLiteral("upsert، audit"), QStringLiteral("گزارش فعالیت"), QStringLiteral("، ")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        AuditWorld w(QStringLiteral("audit-lang-%1.db").arg(QString::fromLatin1(row.language)));
        w.add(QStringLiteral("e1"), QStringLiteral("clinic_data"), QStringLiteral("export"), 4, QString());
        w.add(QStringLiteral("e2"), QStringLiteral("providers"), QStringLiteral("delete"), 3);
        w.add(QStringLiteral("e3"), QStringLiteral("appointment_series"), QStringLiteral("upsert"), 2);
        w.add(QStringLiteral("e4"), QStringLiteral("audit_log"), QStringLiteral("upsert"), 1);
        test::PageHost host(QString::fromLatin1(row.language), QSize(1280, 800));
        AuditPage *page = w.open(host);
        EXPECT_EQ(test::findIn<QLabel>(page, QStringLiteral("detailTitle"))->text(), row.pageTitle);
        const auto &lines = page->lines();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(page->titleOf(lines[0]), row.exportTitle);
        EXPECT_EQ(page->titleOf(lines[2]), row.seriesTitle);
        EXPECT_EQ(page->titleOf(lines[3]), row.auditTitle);
        // an entry without a user shows only its time; the others the time and the user
        EXPECT_FALSE(page->subtitleOf(lines[0]).isEmpty());
        EXPECT_FALSE(page->subtitleOf(lines[0]).contains(row.separator));
        EXPECT_TRUE(page->subtitleOf(lines[1]).endsWith(row.separator + QStringLiteral("u-owner")));

        EXPECT_TRUE(lines[1].mark->deletion());
        EXPECT_EQ(lines[1].mark->iconName(), QStringLiteral("delete_outline"));
        EXPECT_EQ(lines[1].mark->iconColour(), Theme::mc(page).danger);
        for (int i : {0, 2, 3}) {
            EXPECT_FALSE(lines[i].mark->deletion());
            EXPECT_EQ(lines[i].mark->iconName(), QStringLiteral("edit"));
            EXPECT_EQ(lines[i].mark->iconColour(), Theme::mc(page).brandDeep);
        }
    }
}

TEST(AuditPage, AnEmptyLogSaysSoInEitherLanguage)
{
    struct Row {
        const char *language;
        QString title;
        QString message;
    };
    const Row rows[] = {
        {"en", QStringLiteral("No activity recorded yet."), QStringLiteral("Every change is recorded here for review.")},
        {"fa", QStringLiteral("هنوز فعالیتی ثبت نشده."), QStringLiteral("هر تغییری برای بازبینی اینجا ثبت می\u200Cشود.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        AuditWorld w(QStringLiteral("audit-empty-%1.db").arg(QString::fromLatin1(row.language)));
        test::PageHost host(QString::fromLatin1(row.language), QSize(1280, 800));
        AuditPage *page = w.open(host);
        EXPECT_EQ(page->shownView(), 1);
        EXPECT_EQ(page->emptyState()->title()->text(), row.title);
        QStringList texts;
        for (QLabel *label : page->emptyState()->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(row.message)) << texts.join(u'|').toStdString();
        EXPECT_EQ(page->emptyState()->actionButton(), nullptr);
    }
}

TEST(AuditPage, AFailedReadShowsTheEmptyLog)
{
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AuditActions a;
    a.read = []() -> QCoro::Task<QList<AuditEntry>> {
        throw std::runtime_error("disk gone");
        co_return {};
    };
    auto *layout = new QVBoxLayout(&host);
    auto *page = new AuditPage(a, &host);
    layout->addWidget(page);
    host.show();
    ASSERT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }));
    EXPECT_EQ(page->shownView(), 1);
}

TEST(AuditPage, BackWithNothingBehindGoesToTheClinicSettings)
{
    AuditWorld w;
    w.add(QStringLiteral("e1"), QStringLiteral("providers"), QStringLiteral("upsert"), 1);
    auto auth = std::make_shared<test::ScriptedAuth>();
    auth->signedIn = true;
    test::ScopedPageHost host(auth);
    host.record({QStringLiteral("AdminShellPage"), QStringLiteral("RudodazaHomePage")});
    PageRegistry::add(QStringLiteral("AuditPage"), [&w](const PageArguments &, QWidget *parent) -> QWidget * {
        return new AuditPage(w.actions(), parent);
    });
    ASSERT_TRUE(host.open(QStringLiteral("/audit")));
    auto *back = test::findIn<AsyncIconButton>(host.router().currentPage(), QStringLiteral("audit:back"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_TRUE(host.settlesAt(QStringLiteral("/admin/clinic")));
}

TEST(AuditPage, Looks)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
    };
    const Look looks[] = {
        {"en", Brightness::light, QSize(1280, 800)},
        {"fa", Brightness::dark, QSize(1280, 800)},
        {"en", Brightness::dark, QSize(420, 860)},
        {"fa", Brightness::light, QSize(420, 860)},
    };
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const QString tag = QStringLiteral("%1_%2_%3x%4")
                                .arg(language, look.brightness == Brightness::dark ? "dark" : "light")
                                .arg(look.size.width())
                                .arg(look.size.height());
        SCOPED_TRACE(tag.toStdString());
        {
            AuditWorld w(QStringLiteral("audit-looks-empty-%1.db").arg(tag));
            test::PageHost host(language, look.size, look.brightness);
            w.open(host);
            EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("audit_empty_") + tag, look.size).isEmpty());
        }
        AuditWorld w(QStringLiteral("audit-looks-%1.db").arg(tag));
        w.add(QStringLiteral("e1"), QStringLiteral("clinic_data"), QStringLiteral("export"), 9, QString());
        w.add(QStringLiteral("e2"), QStringLiteral("providers"), QStringLiteral("delete"), 8);
        w.add(QStringLiteral("e3"), QStringLiteral("appointment_series"), QStringLiteral("upsert"), 7);
        w.add(QStringLiteral("e4"), QStringLiteral("member_doctor_links"), QStringLiteral("upsert"), 6,
              QStringLiteral("0b6f3c1e-8d2a-4c55-9a10-5e7f2d9b4a31"));
        w.add(QStringLiteral("e5"), QStringLiteral("audit_log"), QStringLiteral("upsert"), 5);
        test::PageHost host(language, look.size, look.brightness);
        AuditPage *page = w.open(host);
        ASSERT_EQ(page->lines().size(), 5);
        EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("audit_list_") + tag, look.size).isEmpty());
    }
}

TEST(AuditPage, ALanguageChangeRetextsTheEntriesInPlace)
{
    AuditWorld w;
    w.add(QStringLiteral("e1"), QStringLiteral("clinic_data"), QStringLiteral("export"), 1, QString());
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AuditPage *page = w.open(host);
    ASSERT_EQ(page->lines().size(), 1);
    EXPECT_EQ(page->titleOf(page->lines().first()), QStringLiteral("export · clinic data"));
    const auto objects = page->findChildren<QObject *>().size();

    AppLocalizations::install(&host, lookupAppLocalizations(QLocale(QLocale::Persian)));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    test::drainEvents();
    EXPECT_EQ(page->titleOf(page->lines().first()), QStringLiteral("export، clinic data"));
    EXPECT_EQ(test::findIn<QLabel>(page, QStringLiteral("detailTitle"))->text(), QStringLiteral("گزارش فعالیت"));
    EXPECT_EQ(page->findChildren<QObject *>().size(), objects);
}
