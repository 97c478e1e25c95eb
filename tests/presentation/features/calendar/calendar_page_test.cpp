#include "presentation/features/calendar/pages/calendar_page.h"

#include "presentation/features/calendar/widgets/booking_dialogs.h"
#include "presentation/features/calendar/widgets/jalali_calendar.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/features/calendar/widgets/operatory_day_grid.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace orvik;

namespace {

const QDateTime kNow(QDate(2025, 6, 11), QTime(9, 40)); // a Wednesday

Appointment visit(const char *id, const char *chair, int startMin, int endMin, std::optional<QString> provider = {},
                  bool withPatient = true)
{
    Appointment a;
    a.id = QString::fromLatin1(id);
    a.patientId = QStringLiteral("p-") + a.id;
    a.operatoryId = QString::fromUtf8(chair);
    a.startTime = kNow.date().startOfDay().addSecs(startMin * 60LL);
    a.endTime = kNow.date().startOfDay().addSecs(endMin * 60LL);
    a.visitStatus = QStringLiteral("scheduled");
    a.status = QStringLiteral("Scheduled");
    a.confirmationStatus = QStringLiteral("unconfirmed");
    a.providerId = std::move(provider);
    if (withPatient) {
        Patient p;
        p.firstName = QStringLiteral("Sara");
        p.lastName = a.id;
        a.patient = p;
    }
    return a;
}

Provider provider(const char *id, const char *name, std::optional<std::uint32_t> colour = {})
{
    Provider p;
    p.id = QString::fromLatin1(id);
    p.name = QString::fromLatin1(name);
    p.colorValue = colour;
    return p;
}

struct World {
    std::shared_ptr<Broadcaster<QList<Appointment>>> day = std::make_shared<Broadcaster<QList<Appointment>>>();
    std::shared_ptr<Broadcaster<QMap<QDateTime, int>>> counts = std::make_shared<Broadcaster<QMap<QDateTime, int>>>();
    QList<QDateTime> daysAsked;
    QList<std::pair<QDateTime, QDateTime>> countRanges;
    QList<Provider> providers;
    std::optional<QString> defaultProvider;
    bool canSchedule = true;
    bool refuseStatus = false;
    QList<std::pair<QString, QString>> statuses;
    QList<AppointmentFormRequest> forms;
    QMap<QString, Appointment> stored; // the store's rows by id
    QList<Appointment> saved;

    CalendarPageActions actions()
    {
        CalendarPageActions a;
        a.watchDay = [this](QDateTime d) {
            daysAsked << d;
            return day->stream();
        };
        a.watchVisitCounts = [this](QDateTime from, QDateTime to) {
            countRanges.push_back({from, to});
            return counts->stream();
        };
        a.activeProviders = [this]() -> QCoro::Task<QList<Provider>> { co_return providers; };
        a.defaultProviderId = [this] { return defaultProvider; };
        a.setVisitStatus = [this](QString id, QString status) -> QCoro::Task<> {
            if (refuseStatus)
                throw std::runtime_error("refused");
            statuses.push_back({id, status});
            co_return;
        };
        a.storedAppointment = [this](Appointment drawn) -> QCoro::Task<std::optional<Appointment>> {
            if (!stored.contains(drawn.id))
                co_return std::nullopt;
            co_return stored.value(drawn.id);
        };
        a.saveAppointment = [this](Appointment value) -> QCoro::Task<> {
            saved << value;
            co_return;
        };
        a.canSchedule = [this] { return canSchedule; };
        a.clinic = [] {
            DayGridClinic c;
            c.chairs = {QStringLiteral("Chair 1"), QStringLiteral("Chair 2")};
            return c;
        };
        a.openForm = [this](QWidget *, AppointmentFormRequest r) -> QCoro::Task<bool> {
            forms << r;
            co_return false;
        };
        return a;
    }
};

struct PageFixture {
    explicit PageFixture(World &world, const char *language = "en", QSize size = QSize(1280, 800))
        : host(QString::fromLatin1(language), size)
    {
        CalendarPage::clock = [] { return kNow; };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new CalendarPage(world.actions(), &host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
    }
    ~PageFixture() { CalendarPage::clock = [] { return QDateTime::currentDateTime(); }; }
    QWidget *current() const { return page->content()->currentWidget(); }
    test::PageHost host;
    CalendarPage *page = nullptr;
};

} // namespace

TEST(CalendarPage, OpensOnTodayInTheWeekFormatAndTheList)
{
    World world;
    PageFixture f(world);
    EXPECT_EQ(f.page->view().format, CalendarFormat::week);
    EXPECT_EQ(f.page->view().selected, kNow);
    EXPECT_FALSE(f.page->view().grid);
    ASSERT_EQ(world.daysAsked.size(), 1);
    EXPECT_EQ(world.daysAsked.first(), kNow);
    ASSERT_EQ(world.countRanges.size(), 1);
    EXPECT_EQ(world.countRanges.first().first, QDateTime(QDate(2025, 6, 8), QTime(0, 0)));
    EXPECT_EQ(world.countRanges.first().second, QDateTime(QDate(2025, 6, 15), QTime(0, 0)));
    EXPECT_EQ(f.page->calendar()->format(), CalendarFormat::week);
}

TEST(CalendarPage, ListRowsNameThePatientOrSayUnknown)
{
    World world;
    PageFixture f(world);
    world.day->add({visit("a", "Chair 1", 600, 630), visit("b", "Chair 2", 660, 690, {}, false)});
    test::drainEvents();
    ASSERT_EQ(f.current(), f.page->list());
    auto *model = f.page->list()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Sara a"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Unknown patient"));
    EXPECT_TRUE(model->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("10:00")));
    test::renderToPng(&f.host, QStringLiteral("calendar_week_list_en"), QSize(1280, 800));
    QTest::mouseClick(f.page->list()->viewport(), Qt::LeftButton, {},
                      f.page->list()->visualRect(model->index(0, 0)).center());
    test::drainEvents();
    ASSERT_EQ(world.forms.size(), 1);
    EXPECT_EQ(world.forms.first().existing->id, QStringLiteral("a"));
}

TEST(CalendarPage, AnEmptyDayOffersBookingOnlyWithTheRight)
{
    for (bool right : {true, false}) {
        World world;
        world.canSchedule = right;
        PageFixture f(world);
        world.day->add({});
        test::drainEvents();
        auto *empty = test::findIn<QWidget>(f.page, QStringLiteral("calendarEmpty"));
        ASSERT_NE(empty, nullptr);
        QStringList labels;
        for (auto *l : empty->findChildren<QLabel *>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("No appointments for this day."))) << labels.join('|').toStdString();
        bool bookShown = false;
        for (auto *b : empty->findChildren<QAbstractButton *>())
            bookShown = bookShown || b->text() == QStringLiteral("Book Appointment");
        EXPECT_EQ(bookShown, right);
        EXPECT_EQ(f.page->bookButton()->isVisible(), right);
    }
}

TEST(CalendarPage, TheBookButtonShowsFromAThousandWide)
{
    World world;
    PageFixture narrow(world, "en", QSize(900, 800));
    EXPECT_FALSE(narrow.page->bookButton()->isVisible());
}

TEST(CalendarPage, TheGridFollowsTheDefaultProviderWhileTheListShowsAll)
{
    World world;
    world.providers = {provider("A", "Dr A", 0xFF3366CC), provider("B", "Dr B")};
    world.defaultProvider = QStringLiteral("B");
    PageFixture f(world);
    world.day->add({visit("a1", "Chair 1", 600, 630, QStringLiteral("A")), visit("b1", "Chair 2", 600, 630, QStringLiteral("B"))});
    test::drainEvents();
    EXPECT_EQ(f.page->view().filter, QStringLiteral("B"));
    EXPECT_EQ(f.page->list()->model()->rowCount(), 2);
    f.page->setGrid(true);
    test::drainEvents();
    ASSERT_EQ(f.current()->findChild<OperatoryDayGrid *>(), f.page->dayGrid());
    ASSERT_EQ(f.page->dayGrid()->appointments().size(), 1);
    EXPECT_EQ(f.page->dayGrid()->appointments().first().id, QStringLiteral("b1"));
    QStringList checked;
    for (QAbstractButton *chip : f.page->filterChips())
        if (chip->isChecked())
            checked << chip->text();
    EXPECT_EQ(checked, QStringList{QStringLiteral("Dr B")});
    test::renderToPng(&f.host, QStringLiteral("calendar_grid_en"), QSize(1280, 800));
}

TEST(CalendarPage, ADefaultProviderThatIsNotActiveSetsNoFilter)
{
    World world;
    world.providers = {provider("A", "Dr A")};
    world.defaultProvider = QStringLiteral("gone");
    PageFixture f(world);
    EXPECT_FALSE(f.page->view().filter.has_value());
}

TEST(CalendarPage, WithoutTheRightTheGridOnlyOpens)
{
    World world;
    world.canSchedule = false;
    PageFixture f(world);
    world.day->add({visit("a", "Chair 1", 600, 630)});
    f.page->setGrid(true);
    test::drainEvents();
    const DayGridCallbacks &cb = f.page->dayGrid()->callbacks();
    EXPECT_TRUE(bool(cb.onOpen));
    EXPECT_FALSE(bool(cb.onEmptySlotTap));
    EXPECT_FALSE(bool(cb.onStatusChange));
    EXPECT_FALSE(bool(cb.onMove));
}

TEST(CalendarPage, ATapInTheGridOpensTheFormAtThatTimeAndChair)
{
    World world;
    PageFixture f(world);
    world.day->add({});
    f.page->setGrid(true);
    test::drainEvents();
    f.page->dayGrid()->callbacks().onEmptySlotTap(QDateTime(kNow.date(), QTime(10, 0)), QStringLiteral("Chair 2"));
    test::drainEvents();
    ASSERT_EQ(world.forms.size(), 1);
    EXPECT_EQ(world.forms.first().initialDate, QDateTime(kNow.date(), QTime(10, 0)));
    EXPECT_EQ(world.forms.first().operatory, QStringLiteral("Chair 2"));
}

TEST(CalendarPage, AFailingDayShowsRetryAndARefusedStatusChangeLeavesTheDay)
{
    World world;
    PageFixture f(world);
    world.day->addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    auto *error = test::findIn<QWidget>(f.page, QStringLiteral("calendarError"));
    ASSERT_NE(error, nullptr);
    QStringList labels;
    for (auto *l : error->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Couldn't load this day's appointments")));
    test::renderToPng(&f.host, QStringLiteral("calendar_error_en"), QSize(1280, 800));
    QAbstractButton *retry = nullptr;
    for (auto *b : error->findChildren<QAbstractButton *>())
        if (b->text() == QStringLiteral("Retry"))
            retry = b;
    ASSERT_NE(retry, nullptr);
    retry->click();
    test::drainEvents();
    EXPECT_EQ(world.daysAsked.size(), 2);
    world.day->add({visit("a", "Chair 1", 600, 630)});
    test::drainEvents();

    world.refuseStatus = true;
    const int asked = int(world.daysAsked.size());
    test::run(f.page->changeStatus(visit("a", "Chair 1", 600, 630), QStringLiteral("arrived"), kNow));
    test::drainEvents();
    EXPECT_EQ(int(world.daysAsked.size()), asked);
    EXPECT_EQ(f.page->bloc().state().kind, CalendarState::Kind::loaded);
}

TEST(CalendarPage, SelectingTheSelectedDayAgainSendsNothing)
{
    World world;
    PageFixture f(world);
    f.page->selectDay(kNow.date());
    test::drainEvents();
    EXPECT_EQ(world.daysAsked.size(), 1);
    EXPECT_EQ(world.countRanges.size(), 1);
    f.page->selectDay(kNow.date().addDays(1));
    test::drainEvents();
    EXPECT_EQ(world.daysAsked.size(), 2);
    EXPECT_EQ(world.countRanges.size(), 1); // the same week
}

TEST(CalendarPage, PersianShowsTheJalaliMonthWithItsMarkers)
{
    World world;
    PageFixture f(world, "fa");
    f.page->setFormat(CalendarFormat::month);
    QMap<QDateTime, int> counts;
    counts.insert(kNow.date().startOfDay(), 3);
    world.counts->add(counts);
    test::drainEvents();
    EXPECT_EQ(f.page->visitCountFor(kNow.date()), 3);
    EXPECT_EQ(f.page->calendar()->format(), CalendarFormat::month);
    const auto &range = world.countRanges.back();
    EXPECT_EQ(range.first.date().dayOfWeek(), Qt::Saturday);
    EXPECT_EQ(range.first.date().daysTo(range.second.date()), 42);
    test::renderToPng(&f.host, QStringLiteral("calendar_month_fa"), QSize(1280, 800));
}

namespace {

// Runs a move and answers each question it asks: the titles asked, in order.
QStringList moveAnswering(PageFixture &f, const CalendarState &loaded, const Appointment &a, QDateTime start,
                          QDateTime end, bool answer, QStringList *bodies = nullptr)
{
    QStringList titles;
    bool finished = false;
    auto task = [&]() -> QCoro::Task<> {
        auto moving = f.page->moveAppointment(loaded, a, start, end);
        co_await std::move(moving);
        finished = true;
    };
    auto running = task();
    for (int i = 0; i < 4 && !finished; ++i) {
        if (!test::waitUntil([&] { return finished || ModalLayer::of(&f.host).top() != nullptr; }))
            break;
        if (finished)
            break;
        auto *dialog = dynamic_cast<BookingQuestionDialog *>(ModalLayer::of(&f.host).top());
        if (!dialog)
            break;
        titles << dialog->title();
        if (bodies)
            *bodies << dialog->lines();
        (answer ? dialog->confirmButton() : dialog->cancelButton())->click();
        test::drainEvents();
    }
    test::waitUntil([&] { return finished; });
    return titles;
}

CalendarState loadedWith(QList<Appointment> list)
{
    CalendarState s;
    s.kind = CalendarState::Kind::loaded;
    s.date = kNow;
    s.appointments = std::move(list);
    return s;
}

QDateTime at(int minute)
{
    return kNow.date().startOfDay().addSecs(minute * 60LL);
}

} // namespace

TEST(CalendarPageMove, AResizeOfABegunVisitAsksNothingAndAMoveAsksAboutThePast)
{
    World world;
    PageFixture f(world);
    const Appointment begun = visit("a", "Chair 1", 8 * 60 + 40, 9 * 60 + 10); // began an hour before 09:40
    world.stored.insert(begun.id, begun);
    EXPECT_TRUE(moveAnswering(f, loadedWith({begun}), begun, begun.startTime, at(9 * 60 + 30), true).isEmpty());
    ASSERT_EQ(world.saved.size(), 1);
    const QStringList asked = moveAnswering(f, loadedWith({begun}), begun, at(8 * 60 + 45), at(9 * 60 + 15), false);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(world.saved.size(), 1); // declined: nothing written
}

TEST(CalendarPageMove, ClashesNameTheChairElseTheProvider)
{
    World world;
    world.providers = {provider("A", "Dr A")};
    PageFixture f(world);
    test::drainEvents();
    Appointment moving = visit("m", "Chair 1", 14 * 60, 14 * 60 + 30, QStringLiteral("A"));
    world.stored.insert(moving.id, moving);
    const auto cancelledThere = [] {
        Appointment c = visit("c", "Chair 1", 15 * 60, 15 * 60 + 30);
        c.visitStatus = QStringLiteral("cancelled");
        return c;
    }();
    const struct {
        const char *name;
        QList<Appointment> day;
        const char *bodyStart; // none: no question
    } cases[] = {
        {"a cancelled visit frees the chair", {cancelledThere}, nullptr},
        {"chair and provider", {visit("x", "Chair 1", 15 * 60, 16 * 60, QStringLiteral("A")), visit("y", "Chair 2", 15 * 60, 16 * 60, QStringLiteral("A"))},
         "Chair 1 is already booked at this time for Sara x"},
        {"provider only", {visit("y", "Chair 2", 15 * 60, 16 * 60, QStringLiteral("A"))},
         "Dr A is already booked at this time for Sara y"},
    };
    for (const auto &c : cases) {
        QStringList bodies;
        QList<Appointment> day = c.day;
        day << moving;
        const QStringList asked = moveAnswering(f, loadedWith(day), moving, at(15 * 60), at(15 * 60 + 30), false, &bodies);
        if (!c.bodyStart) {
            EXPECT_TRUE(asked.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(asked.size(), 1) << c.name;
        EXPECT_EQ(asked.first(), QStringLiteral("Possible double-booking")) << c.name;
        EXPECT_TRUE(bodies.first().startsWith(QString::fromUtf8(c.bodyStart))) << bodies.first().toStdString();
    }
    // a provider the page does not know leaves the name empty
    Appointment other = visit("z", "Chair 2", 15 * 60, 16 * 60, QStringLiteral("B"));
    Appointment movingB = moving;
    movingB.providerId = QStringLiteral("B");
    QStringList bodies;
    moveAnswering(f, loadedWith({other, movingB}), movingB, at(15 * 60), at(15 * 60 + 30), false, &bodies);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies.first().startsWith(QStringLiteral(" is already booked at this time for "))) << bodies.first().toStdString();
}

TEST(CalendarPageMove, AVisitHiddenByTheFilterStillRaisesItsProviderClash)
{
    World world;
    world.providers = {provider("A", "Dr A"), provider("B", "Dr B")};
    world.defaultProvider = QStringLiteral("B");
    PageFixture f(world);
    test::drainEvents();
    Appointment mine = visit("m", "Chair 1", 14 * 60, 14 * 60 + 30, QStringLiteral("A"));
    Appointment hidden = visit("h", "Chair 2", 15 * 60, 16 * 60, QStringLiteral("A"));
    world.stored.insert(mine.id, mine);
    QStringList bodies;
    moveAnswering(f, loadedWith({mine, hidden}), mine, at(15 * 60), at(15 * 60 + 30), true, &bodies);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies.first().startsWith(QStringLiteral("Dr A")));
    EXPECT_EQ(world.saved.size(), 1);
}

TEST(CalendarPageMove, TheNewTimesGoOntoTheVisitAsStoredNow)
{
    World world;
    PageFixture f(world);
    const Appointment drawn = visit("a", "Chair 1", 14 * 60, 14 * 60 + 30);
    Appointment now = drawn;
    now.visitStatus = QStringLiteral("arrived"); // checked in on another device since the grid was drawn
    now.confirmationStatus = QStringLiteral("confirmed");
    now.notes = QStringLiteral("bring x-rays");
    world.stored.insert(now.id, now);
    moveAnswering(f, loadedWith({drawn}), drawn, at(15 * 60), at(15 * 60 + 30), true);
    ASSERT_EQ(world.saved.size(), 1);
    const Appointment &w = world.saved.first();
    EXPECT_EQ(w.startTime, at(15 * 60));
    EXPECT_EQ(w.endTime, at(15 * 60 + 30));
    EXPECT_EQ(w.visitStatus, QStringLiteral("arrived"));
    EXPECT_EQ(w.confirmationStatus, QStringLiteral("confirmed"));
    EXPECT_EQ(w.notes, QStringLiteral("bring x-rays"));
    EXPECT_EQ(w.operatoryId, drawn.operatoryId);

    // one deleted meanwhile is not written back
    world.stored.clear();
    moveAnswering(f, loadedWith({drawn}), drawn, at(16 * 60), at(16 * 60 + 30), true);
    EXPECT_EQ(world.saved.size(), 1);
}

TEST(CalendarPageMove, WithoutTheRightNothingIsWritten)
{
    World world;
    PageFixture f(world);
    world.canSchedule = false;
    const Appointment drawn = visit("a", "Chair 1", 14 * 60, 14 * 60 + 30);
    world.stored.insert(drawn.id, drawn);
    moveAnswering(f, loadedWith({drawn}), drawn, at(15 * 60), at(15 * 60 + 30), true);
    EXPECT_TRUE(world.saved.isEmpty());
}
