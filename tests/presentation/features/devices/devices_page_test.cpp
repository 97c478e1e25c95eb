#include "presentation/features/devices/devices_page.h"

#include "presentation/features/devices/widgets/device_card.h"
#include "presentation/features/devices/widgets/device_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <qcorotimer.h>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QDateTime at(int day)
{
    return QDateTime(QDate(2024, 3, day), QTime(9, 0), Qt::UTC);
}

DeviceRecord row(const QString &id, const QString &user, const QString &hw, int seen)
{
    DeviceRecord r;
    r.id = id;
    r.userId = user;
    r.deviceId = QStringLiteral("inst-") + id;
    r.hwId = hw;
    r.platform = QStringLiteral("windows");
    r.appVersion = QStringLiteral("1.4.0");
    r.firstSeen = at(1);
    r.lastSeen = at(seen);
    return r;
}

DeviceRecord waiting(DeviceRecord r)
{
    r.blocked = true;
    r.blockedReason = DeviceRecord::awaitingApprovalReason;
    r.lastSeen.reset();
    return r;
}

ClinicMember member(const QString &user, const QString &name)
{
    ClinicMember m;
    m.userId = user;
    m.displayName = name;
    return m;
}

// The owner's machine, a named front desk used by two, one waiting, one removed.
struct Clinic {
    QList<DeviceRecord> rows;
    QList<ClinicMember> members;
    static Clinic full()
    {
        DeviceRecord mine = row(QStringLiteral("mine"), QStringLiteral("u-owner"), QStringLiteral("hw-owner"), 10);
        mine.approvedAt = at(1);
        DeviceRecord desk = row(QStringLiteral("desk"), QStringLiteral("u-mina"), QStringLiteral("hw-desk"), 9);
        desk.approvedAt = at(2);
        desk.displayName = QStringLiteral("Reception PC");
        DeviceRecord deskToo = row(QStringLiteral("desk2"), QStringLiteral("u-kian"), QStringLiteral("hw-desk"), 8);
        deskToo.approvedAt = at(2);
        deskToo.displayName = QStringLiteral("Reception PC");
        DeviceRecord phone = waiting(row(QStringLiteral("phone"), QStringLiteral("u-kian"), QStringLiteral("hw-phone"), 7));
        phone.platform = QStringLiteral("android");
        DeviceRecord old = row(QStringLiteral("old"), QStringLiteral("u-gone"), QStringLiteral("hw-old"), 3);
        old.revoked = true;
        old.platform = QStringLiteral("macos");
        old.displayName = QStringLiteral("لپ‌تاپ اتاق ۲");
        return {{mine, desk, deskToo, phone, old},
                {member(QStringLiteral("u-owner"), QStringLiteral("Dr. Sara Rahimi")),
                 member(QStringLiteral("u-mina"), QStringLiteral("مینا کریمی")),
                 member(QStringLiteral("u-kian"), QStringLiteral("Dr. Kian Ahmadi"))}};
    }
};

struct PageWorld {
    Broadcaster<QList<DeviceRecord>> devices;
    Broadcaster<QList<ClinicMember>> members;
    QStringList calls;
    bool mayManage = true;
    bool hold = false;

    DevicesPage *open(test::PageHost &host, const Clinic &clinic, bool send = true)
    {
        DeviceBoardActions a;
        a.watchDevices = [this] { return devices.stream(); };
        a.watchMembers = [this] { return members.stream(); };
        a.deviceId = []() -> QCoro::Task<QString> { co_return QStringLiteral("inst-mine"); };
        a.approve = [this](QString id) -> QCoro::Task<DeviceApprovalOutcome> {
            calls << QStringLiteral("approve|") + id;
            co_return DeviceApprovalOutcome::approved;
        };
        a.rename = [this](QString id, QString name) -> QCoro::Task<> {
            calls << QStringLiteral("rename|%1|%2").arg(id, name);
            co_return;
        };
        a.revoke = [this](QString id) -> QCoro::Task<> {
            calls << QStringLiteral("revoke|") + id;
            while (hold)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        a.allow = [this](QString id) -> QCoro::Task<> {
            calls << QStringLiteral("allow|") + id;
            co_return;
        };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new DevicesPage(a, [this] { return mayManage; }, &host);
        layout->addWidget(page);
        host.show();
        if (send) {
            devices.add(clinic.rows);
            members.add(clinic.members);
        }
        test::waitUntil([page] { return page->board().state().thisDeviceId.has_value(); });
        test::drainEvents();
        return page;
    }
};

QList<DeviceCard *> cardsOf(DeviceCardGrid *grid)
{
    QList<DeviceCard *> cards;
    for (QWidget *w : grid->cards())
        cards << static_cast<DeviceCard *>(w);
    return cards;
}

QStringList texts(QWidget *root)
{
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root))
            out << label->text();
    // the kit's texts have no meta-object of their own
    for (QWidget *widget : root->findChildren<QWidget *>())
        if (auto *text = dynamic_cast<DirectedText *>(widget); text && text->isVisibleTo(root))
            out << text->text();
    return out;
}

QString pngName(const char *what, const QString &language, Brightness brightness, QSize size)
{
    return QStringLiteral("devices_%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(what), language, QString::fromLatin1(brightness == Brightness::dark ? "dark" : "light"))
        .arg(size.width())
        .arg(size.height());
}

} // namespace

TEST(DevicesPage, TheOwnerSeesEverySectionWithItsActions)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
    };
    const Look looks[] = {{"en", Brightness::light, {1280, 800}},
                          {"fa", Brightness::dark, {1280, 800}},
                          {"en", Brightness::dark, {420, 860}},
                          {"fa", Brightness::light, {420, 860}}};
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const bool fa = language == QLatin1String("fa");
        SCOPED_TRACE(language.toStdString() + " " + std::to_string(look.size.width()));
        PageWorld w;
        test::PageHost host(language, look.size, look.brightness);
        DevicesPage *page = w.open(host, Clinic::full());

        const QStringList shown = texts(page);
        EXPECT_TRUE(shown.contains(fa ? QStringLiteral("دستگاه\u200Cها") : QStringLiteral("Devices")));
        EXPECT_TRUE(shown.contains(fa ? QStringLiteral("در انتظار تأیید شما") : QStringLiteral("Waiting for your approval")));
        EXPECT_TRUE(shown.contains(fa ? QStringLiteral("دستگاه\u200Cهای حذف\u200Cشده") : QStringLiteral("Removed devices")));
        EXPECT_FALSE(page->findChild<QLabel *>(QStringLiteral("devices:lock"))->isVisibleTo(page));

        const QList<DeviceCard *> awaiting = cardsOf(page->awaitingGrid());
        ASSERT_EQ(awaiting.size(), 1);
        EXPECT_TRUE(awaiting[0]->plan().decision);
        EXPECT_NE(awaiting[0]->control(QStringLiteral("approve")), nullptr);
        // in use: the owner's own machine, then the front desk of two people, one card
        const QList<DeviceCard *> holders = cardsOf(page->holdersGrid());
        ASSERT_EQ(holders.size(), 2);
        EXPECT_TRUE(holders[0]->plan().thisDevice);
        EXPECT_EQ(holders[0]->control(QStringLiteral("remove")), nullptr);
        EXPECT_NE(holders[0]->control(QStringLiteral("rename")), nullptr);
        EXPECT_TRUE(texts(holders[0]).contains(fa ? QStringLiteral("دستگاهی که با آن کار می\u200Cکنید قابل حذف نیست.")
                                                 : QStringLiteral("You can't remove the device you're using.")));
        EXPECT_NE(holders[0]->findChild<QWidget *>(QStringLiteral("deviceThisDevice")), nullptr);
        EXPECT_NE(holders[1]->control(QStringLiteral("remove")), nullptr);
        EXPECT_TRUE(texts(holders[1]).contains(QStringLiteral("Reception PC")));
        const QList<DeviceCard *> removed = cardsOf(page->removedGrid());
        ASSERT_EQ(removed.size(), 1);
        EXPECT_NE(removed[0]->control(QStringLiteral("allowAgain")), nullptr);
        EXPECT_EQ(removed[0]->control(QStringLiteral("rename")), nullptr);

        test::renderToPng(&host, pngName("owner", language, look.brightness, look.size), look.size);
    }
}

TEST(DevicesPage, AManagerSeesTheListWithoutActionsAndTheLockLine)
{
    struct Case {
        const char *name;
        bool anyApproved;
        QString lock;
    };
    const Case cases[] = {
        {"after an approval", true, QStringLiteral("Only the clinic owner can approve, rename or remove a device, or allow one again.")},
        {"before any approval", false, QStringLiteral("Only the clinic owner can remove a device or allow one again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageWorld w;
        w.mayManage = false;
        Clinic clinic = Clinic::full();
        if (!c.anyApproved)
            for (DeviceRecord &r : clinic.rows)
                r.approvedAt.reset();
        test::PageHost host(QStringLiteral("en"), {1280, 800});
        DevicesPage *page = w.open(host, clinic);
        const QStringList shown = texts(page);
        EXPECT_TRUE(shown.contains(QStringLiteral("Waiting for the owner's approval")));
        EXPECT_FALSE(shown.contains(
            QStringLiteral("A new device can't open the clinic until you approve it. Approve only the ones you recognize.")));
        EXPECT_TRUE(shown.contains(c.lock));
        EXPECT_TRUE(page->findChildren<QPushButton *>(QStringLiteral("approve")).isEmpty());
        EXPECT_TRUE(page->findChildren<QPushButton *>(QStringLiteral("remove")).isEmpty());
        EXPECT_TRUE(page->findChildren<QPushButton *>(QStringLiteral("rename")).isEmpty());
        test::renderToPng(&host, QStringLiteral("devices_manager_%1").arg(c.anyApproved ? "approved" : "never"), {1280, 800});
    }
}

TEST(DevicesPage, NoApprovedRowMeansNoRenameButtonAndOnlyRemovedShowsTheRemovedSectionAlone)
{
    PageWorld w;
    Clinic clinic = Clinic::full();
    for (DeviceRecord &r : clinic.rows)
        r.approvedAt.reset();
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    DevicesPage *page = w.open(host, clinic);
    EXPECT_TRUE(page->findChildren<QPushButton *>(QStringLiteral("rename")).isEmpty());

    PageWorld removedOnly;
    Clinic gone;
    gone.rows = {Clinic::full().rows.last()};
    test::PageHost host2(QStringLiteral("fa"), {1280, 800});
    DevicesPage *page2 = removedOnly.open(host2, gone);
    EXPECT_FALSE(page2->findChild<QWidget *>(QStringLiteral("devices:empty"))->isVisibleTo(page2));
    EXPECT_FALSE(page2->findChild<QWidget *>(QStringLiteral("devices:awaiting"))->isVisibleTo(page2));
    EXPECT_FALSE(page2->holdersGrid()->isVisibleTo(page2));
    EXPECT_TRUE(page2->findChild<QWidget *>(QStringLiteral("devices:removed"))->isVisibleTo(page2));
    test::renderToPng(&host2, QStringLiteral("devices_removed_only_fa"), {1280, 800});
}

TEST(DevicesPage, AFailedStreamShowsTheEmptyState)
{
    PageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    DevicesPage *page = w.open(host, {}, false);
    w.devices.addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("devices:empty"))->isVisibleTo(page));
    EXPECT_TRUE(texts(page).contains(QStringLiteral("No devices registered yet.")));
    test::renderToPng(&host, QStringLiteral("devices_empty_en"), {1280, 800});
    test::PageHost persian(QStringLiteral("fa"), {420, 860}, Brightness::dark);
    PageWorld w2;
    DevicesPage *page2 = w2.open(persian, {}, false);
    w2.devices.add({});
    test::drainEvents();
    EXPECT_TRUE(texts(page2).contains(QStringLiteral("هنوز دستگاهی ثبت نشده است.")));
    test::renderToPng(&persian, QStringLiteral("devices_empty_fa_dark"), {420, 860});
}

TEST(DevicesPage, TheGridHasAColumnPer360)
{
    const std::pair<int, int> cases[] = {{719, 1}, {720, 2}, {1440, 4}, {2000, 4}};
    for (const auto &[width, columns] : cases) {
        SCOPED_TRACE(width);
        DeviceCardGrid grid;
        QList<QWidget *> cards;
        for (int i = 0; i < 5; ++i)
            cards << new QWidget;
        grid.setCards(cards);
        grid.show();
        grid.resize(width, grid.heightForWidth(width));
        test::drainEvents();
        EXPECT_EQ(grid.columns(), columns);
        // the cards keep their order, 14 apart
        if (columns > 1) {
            EXPECT_EQ(cards[1]->x() - cards[0]->geometry().right() - 1, 14);
        }
        EXPECT_EQ(cards[columns % 5]->y() > cards[0]->y(), columns < 5);
    }
}

TEST(DevicesPage, WhileOneDeviceIsRemovedEveryOtherCardsControlsAreDisabled)
{
    PageWorld w;
    w.hold = true;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    DevicesPage *page = w.open(host, Clinic::full());
    const DeviceGroup desk = page->board().state().holders().at(1);
    auto running = page->board().remove(desk);
    test::drainEvents();
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("revoke|") + desk.holder.id}));
    int controls = 0;
    for (const char *name : {"approve", "remove", "allowAgain", "rename"})
        for (QPushButton *button : page->findChildren<QPushButton *>(QString::fromLatin1(name))) {
            if (!button->isVisibleTo(page))
                continue;
            ++controls;
            EXPECT_FALSE(button->isEnabled()) << name;
        }
    EXPECT_GE(controls, 4);
    EXPECT_NE(cardsOf(page->holdersGrid()).at(1)->findChild<QWidget *>(QStringLiteral("deviceRunning")), nullptr);
    test::renderToPng(&host, QStringLiteral("devices_running_en"), {1280, 800});
    w.hold = false;
    test::run(std::move(running));
}

TEST(DevicesPage, TheRenameDialogCapsAt40CodePointsAndCountsInLocalDigits)
{
    struct Case {
        const char *language;
        QString typed;
        QString kept;
        QString counter;
        QString announced;
    };
    const QString long41 = QString(41, QLatin1Char('x'));
    const Case cases[] = {
        {"en", QStringLiteral("Reception PC"), QStringLiteral("Reception PC"), QStringLiteral("12/40"), QStringLiteral("28 characters left")},
        {"en", long41, QString(40, QLatin1Char('x')), QStringLiteral("40/40"), QStringLiteral("0 characters left")},
        {"fa", QStringLiteral("رایانهٔ پذیرش"), QStringLiteral("رایانهٔ پذیرش"), QStringLiteral("۱۳/۴۰"), QStringLiteral("۲۷ نویسه مانده")},
        {"fa", QStringLiteral("Reception PC"), QStringLiteral("Reception PC"), QStringLiteral("۱۲/۴۰"), QStringLiteral("۲۸ نویسه مانده")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString language = QString::fromLatin1(c.language);
        test::PageHost host(language, {1280, 800});
        host.show();
        auto *dialog = new DeviceRenameDialog(QString(), &host);
        ModalLayer::of(&host).open(dialog, ModalLayer::Placement::centre);
        test::drainEvents();
        dialog->field()->lineEdit()->setText(c.typed);
        test::drainEvents();
        EXPECT_EQ(dialog->field()->text(), c.kept);
        EXPECT_EQ(dialog->counter()->text(), c.counter);
        EXPECT_EQ(dialog->counter()->accessibleName(), c.announced);
        // typed key by key over what it holds, as a keyboard delivers it: the same
        test::typeOver(dialog->field()->lineEdit(), c.typed);
        test::drainEvents();
        EXPECT_EQ(dialog->field()->text(), c.kept);
        EXPECT_EQ(dialog->counter()->text(), c.counter);
        EXPECT_EQ(dialog->counter()->accessibleName(), c.announced);
        test::renderToPng(&host, QStringLiteral("devices_rename_%1_%2").arg(language).arg(c.kept.size()), {1280, 800});
        ModalLayer::of(&host).close(dialog);
    }
}

// The dialog opens on the window's modal layer, outside the page's catalogue, as in the application: the
// counter still follows every key.
TEST(DevicesPage, TheRenameDialogCountsAsTheUserTypesOnTheWindowsModalLayer)
{
    test::AppShapedWindow window(QStringLiteral("fa"));
    window.show();
    auto asking = DeviceRenameDialog::ask(window.root(), QString());
    test::drainEvents();
    auto *dialog = dynamic_cast<DeviceRenameDialog *>(ModalLayer::of(window.root()).top());
    ASSERT_NE(dialog, nullptr);
    test::typeKeys(dialog->field()->lineEdit(), QStringLiteral("Reception PC"));
    test::drainEvents();
    EXPECT_EQ(dialog->counter()->text(), QStringLiteral("۱۲/۴۰"));
    EXPECT_EQ(dialog->counter()->accessibleName(), QStringLiteral("۲۸ نویسه مانده"));
    dialog->saveButton()->click();
    EXPECT_EQ(test::run(std::move(asking)), std::optional<QString>(QStringLiteral("Reception PC")));
}

TEST(DevicesPage, EachConfirmationShowsTheMachineAndItsBody)
{
    struct Case {
        const char *name;
        const char *language;
        DeviceConfirmDialog::Question question;
    };
    const Clinic clinic = Clinic::full();
    const DeviceGroup desk = DeviceRules::liveDevices({clinic.rows[1], clinic.rows[2]}).first();
    const DeviceGroup phone = DeviceRules::liveDevices({clinic.rows[3]}).first();
    const DeviceGroup old = DeviceRules::removedDevices({clinic.rows[4]}).first();
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const QStringList people{QStringLiteral("\u2068Dr. Kian Ahmadi\u2069"), QStringLiteral("\u2068مینا کریمی\u2069")};
    const Case cases[] = {
        {"approve", "en", {en->deviceApproveTitle(), en->deviceApproveBody(), en->deviceApproveConfirm(), phone, people.mid(0, 1)}},
        {"remove", "en", {en->deviceRemoveTitle(), en->deviceRemoveBody(), en->deviceRemoveConfirm(), desk, people}},
        {"remove_waiting", "fa", {fa->deviceRemoveTitle(), fa->deviceRemoveWaitingBody(), fa->deviceRemoveConfirm(), phone, {}}},
        {"allow", "fa", {fa->deviceAllowTitle(), fa->deviceAllowApprovedBody(), fa->deviceAllowConfirm(), old, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::PageHost host(QString::fromLatin1(c.language), {1280, 800});
        host.show();
        auto *dialog = new DeviceConfirmDialog(c.question, &host);
        ModalLayer::of(&host).open(dialog, ModalLayer::Placement::centre);
        test::drainEvents();
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("deviceConfirmBody"))->text(), c.question.body);
        EXPECT_EQ(dialog->confirmButton()->text(), c.question.confirmLabel);
        test::renderToPng(&host, QStringLiteral("devices_confirm_%1").arg(QString::fromLatin1(c.name)), {1280, 800});
        ModalLayer::of(&host).close(dialog);
    }
}
