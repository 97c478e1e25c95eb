// The router alone: pushes for a result, pops with and without a value, leave guards, replacement of the top
// page and the one leave dialog, over a guard that lets every location through.
#include "presentation/router/app_router.h"

#include "core/async/one_shot.h"
#include "presentation/router/leave_guard.h"
#include "presentation/router/page_registry.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A page that stands for its location; with unsaved edits its leave guard asks, and the test answers.
class EditedPage : public QLabel, public LeaveGuard {
public:
    EditedPage(const QString &location, int *questions, QWidget *parent)
        : QLabel(location, parent), questions_(questions)
    {
    }

    bool dirty = false;

    QCoro::Task<bool> confirmLeave() override
    {
        if (!dirty)
            co_return true;
        ++*questions_;
        auto asked = std::make_shared<Answer>();
        answer_ = asked;
        auto waiting = asked->done.wait();
        co_await waiting;
        co_return asked->leave;
    }
    bool asking() const { return answer_ && !answer_->done.isDone(); }
    void answer(bool leave)
    {
        answer_->leave = leave;
        answer_->done.complete();
    }

private:
    struct Answer {
        OneShotSignal done;
        bool leave = false;
    };
    int *questions_;
    std::shared_ptr<Answer> answer_;
};

// The router over a guard that lets everything through (or sends a signed-out user to "/login"), its pages
// EditedPages, and the opener of one page pushed for a text.
struct Navigation {
    std::shared_ptr<test::PageGuardInputs> guard = std::make_shared<test::PageGuardInputs>();
    std::shared_ptr<AppRouter> router;
    QWidget host;
    int questions = 0;
    QString opener = QStringLiteral("nothing pushed");

    Navigation()
    {
        for (const char *cls : {"RudodazaHomePage", "PatientListPage", "PatientFormPage", "PatientProfilePage",
                                "CalendarPage", "ReportsPage", "LoginPage"})
            PageRegistry::add(QString::fromLatin1(cls), [this](const PageArguments &args, QWidget *parent) -> QWidget * {
                return new EditedPage(args.location, &questions, parent);
            });
        router = std::make_shared<AppRouter>(guard, QList<AppRouter::RefreshSignal>{});
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(router->navigator());
        host.resize(400, 300);
        host.show();
    }
    ~Navigation()
    {
        router.reset();
        PageRegistry::resetForTests();
    }

    void go(const QString &location)
    {
        test::run(router->go(location));
        test::drainEvents();
    }
    void push(const QString &location)
    {
        test::run(router->push(location));
        test::drainEvents();
    }
    // Pushes the location for a text; `opener` says what came back once the page left.
    void openFor(const QString &location)
    {
        opener = QStringLiteral("waiting");
        keep(router->pushFor<QString>(location));
        test::drainEvents();
    }
    // The same for a page of a factory, which has no location of its own.
    void openPageFor()
    {
        opener = QStringLiteral("waiting");
        keep(router->pushPageFor<QString>(
            [this](QWidget *parent) -> QWidget * { return new EditedPage(QStringLiteral("picker"), &questions, parent); }));
        test::drainEvents();
    }
    void pop(std::optional<QVariant> value)
    {
        auto popping = router->pop(std::move(value));
        Q_UNUSED(popping);
        test::drainEvents();
    }
    void back()
    {
        auto backing = router->back();
        Q_UNUSED(backing);
        test::drainEvents();
    }
    void goLater(const QString &location)
    {
        auto going = router->go(location);
        Q_UNUSED(going);
        test::drainEvents();
    }
    void replaceTop(const QString &location, std::optional<QVariant> value)
    {
        test::run(router->replaceTop(location, {}, std::move(value)));
        test::drainEvents();
    }
    EditedPage *top() const { return dynamic_cast<EditedPage *>(router->currentPage()); }
    void editTop() { top()->dirty = true; }
    void answer(bool leave)
    {
        auto *page = top();
        ASSERT_TRUE(page && page->asking());
        page->answer(leave);
        test::drainEvents();
    }

private:
    void keep(QCoro::Task<std::optional<QString>> task)
    {
        waiters_.push_back(record(std::move(task)));
    }
    QCoro::Task<> record(QCoro::Task<std::optional<QString>> task)
    {
        const std::optional<QString> got = co_await std::move(task);
        opener = got ? QStringLiteral("value ") + *got : QStringLiteral("none");
    }
    std::vector<QCoro::Task<>> waiters_;
};

} // namespace

// Each row: what happens, then the stack (bottom to top), what the opener got and how many leave dialogs showed.
TEST(AppRouterNavigation, PushForAResultPopAndReplace)
{
    const struct {
        const char *what;
        std::function<void(Navigation &)> steps;
        QStringList stack;
        const char *opener;
        int questions;
    } rows[] = {
        {"pushed for a result, popped with a value: the opener gets it",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.pop(QVariant(QStringLiteral("p-1")));
         },
         {"/home"}, "value p-1", 0},
        {"popped by its back arrow: none",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.back();
         },
         {"/home"}, "none", 0},
        {"back on the first page goes home",
         [](Navigation &n) {
             n.go("/schedule");
             n.back();
         },
         {"/home"}, "nothing pushed", 0},
        {"unsaved edits are asked on pop, and the page stays when the user cancels",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.editTop();
             n.pop(QVariant(QStringLiteral("p-1")));
             n.answer(false);
         },
         {"/home", "/patients/new"}, "waiting", 1},
        {"unsaved edits are asked on pop, and the page leaves with its value when the user agrees",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.editTop();
             n.pop(QVariant(QStringLiteral("p-1")));
             n.answer(true);
         },
         {"/home"}, "value p-1", 1},
        {"a replace keeps the stack below, and the replaced page leaves with its value",
         [](Navigation &n) {
             n.go("/home");
             n.push("/patients");
             n.openFor("/patients/new");
             n.replaceTop("/patients/p-1", QVariant(QStringLiteral("p-1")));
         },
         {"/home", "/patients", "/patients/p-1"}, "value p-1", 0},
        {"a replace without a value: none",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.replaceTop("/patients/p-1", std::nullopt);
         },
         {"/home", "/patients/p-1"}, "none", 0},
        {"a replace asks the top page, and nothing changes when the user cancels",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.editTop();
             auto replacing = n.router->replaceTop("/patients/p-1");
             Q_UNUSED(replacing);
             test::drainEvents();
             n.answer(false);
         },
         {"/home", "/patients/new"}, "waiting", 1},
        {"a go while a pushed page waits completes the waiter with none",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.go("/schedule");
         },
         {"/schedule"}, "none", 0},
        {"a go to the same page while it waits: none, though its page stays",
         [](Navigation &n) {
             n.go("/patients");
             n.openFor("/patients/new");
             n.go("/patients/new");
         },
         {"/patients", "/patients/new"}, "none", 0},
        {"the push sent elsewhere by the guard: none",
         [](Navigation &n) {
             n.go("/home");
             n.guard->loggedIn = [] { return false; };
             n.openFor("/patients/new");
         },
         {"/login"}, "none", 0},
        {"two navigations during one leave dialog show one dialog, and the latest lands",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.editTop();
             n.goLater("/schedule");
             n.goLater("/reports");
             n.answer(true);
         },
         {"/reports"}, "none", 1},
        {"a pop during the leave dialog of a go joins it: cancelled, nothing moves",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.editTop();
             n.goLater("/schedule");
             n.pop(QVariant(QStringLiteral("p-1")));
             n.answer(false);
         },
         {"/home", "/patients/new"}, "waiting", 1},
        {"a page of a factory, pushed for a result and popped with a value; it has no location of its own",
         [](Navigation &n) {
             n.go("/schedule");
             n.openPageFor();
             EXPECT_EQ(n.router->location(), QStringLiteral("/schedule"));
             EXPECT_EQ(n.top()->text(), QStringLiteral("picker"));
             n.pop(QVariant(QStringLiteral("chosen")));
         },
         {"/schedule"}, "value chosen", 0},
        {"a page of a factory under a go: none",
         [](Navigation &n) {
             n.go("/schedule");
             n.openPageFor();
             n.go("/home");
         },
         {"/home"}, "none", 0},
        {"a value of another type reads as none for a typed opener",
         [](Navigation &n) {
             n.go("/home");
             n.openFor("/patients/new");
             n.pop(QVariant(42));
         },
         {"/home"}, "none", 0},
        {"the only page cannot be popped",
         [](Navigation &n) {
             n.go("/home");
             n.pop(QVariant(QStringLiteral("x")));
         },
         {"/home"}, "nothing pushed", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Navigation n;
        row.steps(n);
        EXPECT_EQ(n.router->stackLocations(), row.stack);
        EXPECT_EQ(n.opener, QString::fromLatin1(row.opener));
        EXPECT_EQ(n.questions, row.questions);
        EXPECT_FALSE(n.router->askingToLeave());
    }
}
