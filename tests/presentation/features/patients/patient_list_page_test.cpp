#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "domain/access/access_fixture.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/patient_list_page.h"
#include "presentation/features/patients/rules/patient_list_rules.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct AllowsReassignment {
    AllowsReassignment() { sl().setAllowReassignment(true); }
};
struct SignedIn {
    AllowsReassignment first;
    test::SignedInFixture signedIn;
    SignedIn()
    {
        *signedIn.member = test::memberOf(UserRole::owner, true);
        ClinicSession::instance().clinicId = QStringLiteral("clinic-1");
        ClinicSession::instance().clinicName = QStringLiteral("Pelusan Dental");
        SyncEngine::globalStatus().set(SyncSnapshot{});
    }
    ~SignedIn()
    {
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().clinicName.clear();
    }
};

Patient patient(const QString &id, const QString &first, const QString &last, const QString &status = "active",
                const std::optional<QString> &phone = QStringLiteral("09123456789"))
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.status = status;
    p.phoneNumber = phone;
    return p;
}

PatientTag tag(const QString &id, const QString &patientId, const QString &label, std::optional<QString> color = {})
{
    return PatientTag{id, patientId, label, color, QDateTime::fromSecsSinceEpoch(1767225600)};
}

// The directory's data and the page's calls, recorded.
struct DirectoryWorld {
    Broadcaster<QList<Patient>> roster;
    QList<Patient> patients;
    PatientDerivedStates derived;
    QList<WaitlistEntry> leads;
    QList<PatientTag> tags;
    std::function<bool()> canImport = [] { return true; };
    bool bookAnswer = true;
    bool markFails = false;
    QStringList calls;
    int loads = 0;
    FakeClock clock;

    static DirectoryWorld clinic()
    {
        DirectoryWorld w;
        w.patients = {
            patient("p1", QStringLiteral("علی"), QStringLiteral("رضایی")),
            patient("p2", "Sara", "Karimi", "active", QStringLiteral("02188776655")),
            patient("p3", QStringLiteral("محمدرضا"), QStringLiteral("حسین‌زاده اصفهانی طباطبایی نژاد"), "active"),
            patient("p4", "Maximilian-Alexander", "Featherstonehaugh-Worthington", "inactive", std::nullopt),
            patient("p5", QStringLiteral("زهرا"), QStringLiteral("کریمی"), "non_patient"),
            patient("p6", "Neda", "Ahmadi"),
            patient("p7", QStringLiteral("مریم"), QStringLiteral("موسوی")),
            patient("p8", "John", "Smith"),
            patient("p9", QStringLiteral("حمید"), QStringLiteral("نوری")),
            patient("p10", "Leila", "Rostami"),
            patient("p11", QStringLiteral("سعید"), QStringLiteral("قاسمی")),
            patient("p12", "Reza", "Brown"),
            patient("p13", "Old", "Archived", "archived"),
        };
        w.derived.newIds = {QStringLiteral("p2")};
        w.derived.recallDueIds = {QStringLiteral("p6")};
        w.derived.inTreatmentIds = {QStringLiteral("p1")};
        w.tags = {tag("t1", "p1", "VIP"), tag("t2", "p1", QStringLiteral("دیابتی"), QStringLiteral("#EF5350")),
                  tag("t3", "p6", "Anxious", QStringLiteral("#26A69A"))};
        WaitlistEntry lead;
        lead.id = QStringLiteral("r1");
        lead.contactName = QStringLiteral("مینا احمدی");
        lead.contactInfo = QStringLiteral("09351112233");
        lead.reason = QStringLiteral("Toothache");
        lead.preferredDate = QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC);
        lead.lead = true;
        WaitlistEntry nameless;
        nameless.id = QStringLiteral("r2");
        nameless.reason = QStringLiteral("Cleaning");
        nameless.lead = true;
        w.leads = {lead, nameless};
        return w;
    }

    PatientListPageActions actions()
    {
        PatientListPageActions a;
        a.list.watchRoster = [this] {
            const QList<Patient> now = patients;
            QTimer::singleShot(0, [this, now] { roster.add(now); });
            return roster.stream();
        };
        a.list.derivedStates = [this]() -> QCoro::Task<PatientDerivedStates> {
            ++loads;
            co_return PatientDerivedStates(derived);
        };
        a.list.leads = [this]() -> QCoro::Task<QList<WaitlistEntry>> { co_return QList<WaitlistEntry>(leads); };
        a.list.tags = [this]() -> QCoro::Task<QList<PatientTag>> { co_return QList<PatientTag>(tags); };
        a.list.clock = &clock;
        a.canImport = [this] { return canImport(); };
        a.phone = [](const QString &raw) {
            return raw.size() == 11 ? raw.left(4) + QLatin1Char(' ') + raw.mid(4, 3) + QLatin1Char(' ') + raw.mid(7)
                                    : raw;
        };
        a.book = [this](QWidget *, std::optional<QDateTime> day, QString notes) -> QCoro::Task<bool> {
            calls << QStringLiteral("book|%1|%2").arg(day ? day->date().toString(Qt::ISODate) : QStringLiteral("-"),
                                                    notes);
            co_return bookAnswer;
        };
        a.markScheduled = [this](QString id) -> QCoro::Task<bool> {
            calls << QStringLiteral("scheduled|") + id;
            if (markFails)
                throw std::runtime_error("write refused");
            co_return true;
        };
        a.detail = [this](const QString &id, QWidget *parent) -> QWidget * {
            calls << QStringLiteral("detail|") + id;
            auto *label = new QLabel(QStringLiteral("profile of ") + id, parent);
            return label;
        };
        a.open = [this](QWidget *, QString location) -> QCoro::Task<bool> {
            calls << QStringLiteral("open|") + location;
            co_return true;
        };
        return a;
    }

    PatientListPage *open(test::PageHost &host)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new PatientListPage(actions(), &host);
        page->delegate()->setAnimated(false);
        layout->addWidget(page);
        host.show();
        test::waitUntil([page] { return page->contentShown() != QLatin1String("loading"); });
        test::drainEvents();
        return page;
    }
};

QString chipText(PatientListPage *page, PatientSegment segment)
{
    return page->segmentChips().at(int(segment))->text();
}

QString pngName(const char *what, const QString &language, Brightness brightness, QSize size)
{
    return QStringLiteral("patients_%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(what), language,
             QString::fromLatin1(brightness == Brightness::dark ? "dark" : "light"))
        .arg(size.width())
        .arg(size.height());
}

} // namespace

TEST(PatientListPage, PanesChipsAndRowsInBothLanguages)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
        bool twoPanes;
    };
    const Look looks[] = {
        {"en", Brightness::light, QSize(1280, 800), true}, {"fa", Brightness::light, QSize(1280, 800), true},
        {"fa", Brightness::dark, QSize(1280, 800), true},  {"en", Brightness::dark, QSize(840, 800), true},
        {"en", Brightness::light, QSize(839, 800), false}, {"fa", Brightness::light, QSize(420, 860), false},
    };
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const bool fa = language == QLatin1String("fa");
        SCOPED_TRACE(std::string(look.language) + " " + std::to_string(look.size.width()));
        SignedIn signedIn;
        DirectoryWorld w = DirectoryWorld::clinic();
        test::PageHost host(language, look.size, look.brightness);
        PatientListPage *page = w.open(host);
        ASSERT_EQ(page->contentShown(), QStringLiteral("list"));
        EXPECT_EQ(chipText(page, PatientSegment::all), fa ? QStringLiteral("همه (۱۲)") : QStringLiteral("All (12)"));
        EXPECT_EQ(chipText(page, PatientSegment::inactive), fa ? QStringLiteral("غیرفعال (۱)") : QStringLiteral("Inactive (1)"));
        w.patients.removeIf([](const Patient &p) { return p.status == QLatin1String("inactive"); });
        EXPECT_EQ(page->model().rowCount(), 12);
        // a row without a phone reads "—"
        const QModelIndex noPhone = page->model().indexOf(QStringLiteral("p4"));
        EXPECT_TRUE(noPhone.data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("—")));
        EXPECT_EQ(page->panes()->divider()->isVisible(), look.twoPanes);
        QWidget *listPane = page->findChild<QWidget *>(QStringLiteral("patients:listPane"));
        ASSERT_TRUE(listPane);
        if (look.twoPanes) {
            EXPECT_EQ(listPane->width(), 360);
            const int x = listPane->mapTo(page->panes()->parentWidget(), QPoint(0, 0)).x();
            EXPECT_EQ(x > 0, fa) << "the list stands at the reading start";
            EXPECT_EQ(page->panes()->divider()->width(), 1);
        }
        if (look.size == QSize(1280, 800)) {
            page->openRow(page->model().indexOf(QStringLiteral("p1")));
            test::drainEvents();
            EXPECT_EQ(page->selectedId(), QStringLiteral("p1"));
            EXPECT_TRUE(w.calls.contains(QStringLiteral("detail|p1")));
        }
        test::renderToPng(&host, pngName("list", language, look.brightness, look.size), look.size);
    }
}

TEST(PatientListPage, EmptyStatesInTheirOrder)
{
    struct Row {
        const char *name;
        std::function<void(PatientListPage *)> act;
        const char *shown;
        const char *title;
    };
    const std::vector<Row> rows{
        {"search matching only the archived",
         [](PatientListPage *p) { test::typeKeys(p->searchField()->lineEdit(), QStringLiteral("Archived")); },
         "empty:archived", "No patients match your search."},
        {"search matching nobody",
         [](PatientListPage *p) { test::typeKeys(p->searchField()->lineEdit(), QStringLiteral("zzz")); },
         "empty:noMatch", "No patients match your search."},
        {"a tag filter with no search, in all",
         [](PatientListPage *p) { p->bloc().add(SetTagFilter{QStringLiteral("Nobody has this")}); }, "empty:filtered",
         "No patients in this view"},
        {"the leads", [](PatientListPage *p) { p->segmentChips().at(int(PatientSegment::leads))->click(); }, "list", ""},
    };
    for (const char *language : {"en", "fa"}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(language) + " " + row.name);
            SignedIn signedIn;
            DirectoryWorld w = DirectoryWorld::clinic();
            const QSize size(1280, 800);
            test::PageHost host(QString::fromLatin1(language), size);
            PatientListPage *page = w.open(host);
            row.act(page);
            test::drainEvents();
            EXPECT_EQ(page->contentShown(), QString::fromLatin1(row.shown));
            if (QLatin1String(language) == QLatin1String("en") && row.title[0]) {
                EXPECT_EQ(page->shownEmptyState()->title()->text(), QString::fromUtf8(row.title));
            }
            test::renderToPng(&host,
                              QStringLiteral("patients_empty_%1_%2").arg(QString::fromLatin1(row.shown).replace(':', '_'),
                                                                        QString::fromLatin1(language)) + (QString::fromLatin1(row.shown) == "list" ? "_leads" : ""),
                              size);
            if (QString::fromLatin1(row.shown) == QLatin1String("empty:archived")) {
                page->shownEmptyState()->actionButton()->click();
                test::drainEvents();
                EXPECT_EQ(page->bloc().loaded()->segment, PatientSegment::archived);
                EXPECT_EQ(page->model().rowCount(), 1) << "the search is kept";
            }
        }
    }
    SignedIn signedIn;
    DirectoryWorld empty;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    PatientListPage *page = empty.open(host);
    EXPECT_EQ(page->contentShown(), QStringLiteral("empty:none"));
    EXPECT_EQ(chipText(page, PatientSegment::all), QStringLiteral("همه")) << "a count of 0 shows no brackets";
    test::renderToPng(&host, QStringLiteral("patients_empty_none_fa"), QSize(1280, 800));
    page->segmentChips().at(int(PatientSegment::leads))->click();
    test::drainEvents();
    EXPECT_EQ(page->contentShown(), QStringLiteral("empty:leads"));
    test::renderToPng(&host, QStringLiteral("patients_empty_leads_fa"), QSize(1280, 800));
}

TEST(PatientListPage, TheImportActionFollowsTheRight)
{
    const struct {
        const char *name;
        std::function<bool()> canImport;
        bool shown;
    } rows[] = {
        {"the owner", [] { return true; }, true},
        {"the receptionist", [] { return false; }, false},
        {"a check that throws", []() -> bool { throw std::runtime_error("no session"); }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SignedIn signedIn;
        DirectoryWorld w = DirectoryWorld::clinic();
        w.canImport = row.canImport;
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        PatientListPage *page = w.open(host);
        EXPECT_EQ(page->importButton() != nullptr, row.shown);
    }
}

TEST(PatientListPage, SchedulingALead)
{
    const struct {
        const char *name;
        bool saved;
        bool markFails;
        QStringList calls;
        bool reloads;
    } rows[] = {
        {"saved", true, false,
         {"book|2026-01-05|Toothache · مینا احمدی · 09351112233", "scheduled|r1"}, true},
        {"not saved", false, false, {"book|2026-01-05|Toothache · مینا احمدی · 09351112233"}, false},
        {"the status write fails", true, true,
         {"book|2026-01-05|Toothache · مینا احمدی · 09351112233", "scheduled|r1"}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SignedIn signedIn;
        DirectoryWorld w = DirectoryWorld::clinic();
        w.bookAnswer = row.saved;
        w.markFails = row.markFails;
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        PatientListPage *page = w.open(host);
        page->segmentChips().at(int(PatientSegment::leads))->click();
        test::drainEvents();
        ASSERT_EQ(page->model().rowCount(), 2);
        // a lead without a contact name is titled by its reason
        EXPECT_EQ(page->model().index(1).data(Qt::DisplayRole).toString(), QStringLiteral("Cleaning"));
        const int loads = w.loads;
        test::run(page->scheduleLead(page->model().rowData(page->model().index(0))->lead.value()));
        test::drainEvents();
        EXPECT_EQ(w.calls, row.calls);
        EXPECT_EQ(w.loads > loads, row.reloads);
    }
}
