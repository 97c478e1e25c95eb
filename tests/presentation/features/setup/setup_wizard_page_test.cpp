#include "presentation/features/setup/setup_wizard_page.h"

#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/setup/setup_wizard_fakes.h"
#include "presentation/features/setup/widgets/setup_steps.h"
#include "presentation/features/setup/widgets/setup_wizard_controls.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

struct WizardOnAHost {
    test::FakeSetupWorld world;
    test::PageHost host;
    SetupWizardPage *page = nullptr;

    explicit WizardOnAHost(const QString &language = QStringLiteral("en"), QSize size = QSize(1280, 800),
                           Brightness brightness = Brightness::light,
                           const std::function<void(test::FakeSetupWorld &)> &arrange = {})
        : host(language, size, brightness)
    {
        if (arrange)
            arrange(world);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new SetupWizardPage(world.actions(), &host);
        layout->addWidget(page);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        test::drainEvents();
    }
    SetupWizardCubit &cubit() const { return page->cubit(); }
    void fillClinic(const QString &name = QStringLiteral("Lotus Dental"))
    {
        cubit().editClinicField(QStringLiteral("clinicName"), name);
        cubit().editClinicField(QStringLiteral("clinicPhone"), QStringLiteral("021 5550 1234"));
        cubit().editClinicField(QStringLiteral("clinicAddress"), QStringLiteral("12 Vali-e Asr St, Tehran"));
    }
    void toStep(int step)
    {
        while (cubit().state().step < step)
            page->next();
        test::drainEvents();
    }
    QString png(const char *what, const QString &language, Brightness brightness, QSize size) const
    {
        return QStringLiteral("setup_wizard_%1_%2_%3_%4x%5")
            .arg(QString::fromLatin1(what), language,
                 QString::fromLatin1(brightness == Brightness::dark ? "dark" : "light"))
            .arg(size.width())
            .arg(size.height());
    }
};

void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(target, key, modifiers);
    test::drainEvents();
}

} // namespace

TEST(SetupWizardPage, LooksOfEveryStepInBothLanguagesAndBrightnesses)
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
        const bool fa = language == QLatin1String("fa");
        SCOPED_TRACE(std::string(look.language) + " " + std::to_string(look.size.width()));
        WizardOnAHost w(language, look.size, look.brightness, [](test::FakeSetupWorld &world) { world.holdSave = true; });
        EXPECT_LE(w.page->frame()->column()->width(), SetupWizardPage::kMaxWidth);
        EXPECT_EQ(w.page->frame()->title(),
                  fa ? QStringLiteral("راه\u200Cاندازی مطب") : QStringLiteral("Set up your clinic"));
        // step 0: a Persian name runs right to left, the phone stays left to right
        w.fillClinic(fa ? QStringLiteral("مطب دندانپزشکی لبخند") : QStringLiteral("Lotus Dental"));
        test::drainEvents();
        AppTextField *name = w.page->clinicStep()->field(QStringLiteral("clinicName"));
        AppTextField *phone = w.page->clinicStep()->field(QStringLiteral("clinicPhone"));
        EXPECT_EQ(name->editor()->layoutDirection(), fa ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(phone->editor()->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(w.page->progress()->text(), fa ? QStringLiteral("گام ۱ از ۵") : QStringLiteral("Step 1 of 5"));
        test::renderToPng(&w.host, w.png("step0", language, look.brightness, look.size), look.size);

        w.toStep(1);
        EXPECT_TRUE(w.page->chairsStep()->chip(2)->isChecked());
        EXPECT_EQ(w.page->chairsStep()->chip(3)->text(), fa ? QStringLiteral("۳") : QStringLiteral("3"));
        w.page->chairsStep()->chip(3)->click();
        test::drainEvents();
        EXPECT_EQ(w.cubit().state().form.chairs, 3);
        test::renderToPng(&w.host, w.png("step1", language, look.brightness, look.size), look.size);

        // step 2: two shifts with the afternoon before the morning's end
        w.toStep(2);
        w.page->hoursStep()->twoShifts()->toggle()->click();
        w.cubit().setHour(SetupHour::afternoonStart, 12);
        test::drainEvents();
        EXPECT_EQ(w.page->hoursStep()->problemLine()->text(),
                  fa ? QStringLiteral("شروع بعدازظهر باید بعد از پایان صبح باشد.")
                     : QStringLiteral("The afternoon has to start after the morning ends."));
        EXPECT_FALSE(w.page->nextButton()->isEnabled());
        const QList<SetupChoiceChip *> days = w.page->hoursStep()->daysInOrder();
        EXPECT_EQ(days.first()->text(), fa ? QStringLiteral("ش") : QStringLiteral("Sun"));
        // the first chip stands at the reading start
        EXPECT_EQ(days.at(0)->mapToGlobal(QPoint()).x() > days.at(1)->mapToGlobal(QPoint()).x(), fa);
        test::renderToPng(&w.host, w.png("step2", language, look.brightness, look.size), look.size);
        w.cubit().setHour(SetupHour::afternoonStart, 16);

        // step 3: every category chosen
        w.toStep(3);
        w.page->chartingStep()->allButton()->click();
        test::drainEvents();
        EXPECT_EQ(w.page->chartingStep()->allButton()->text(),
                  fa ? QStringLiteral("پاک کردن همه") : QStringLiteral("Clear all"));
        test::renderToPng(&w.host, w.png("step3", language, look.brightness, look.size), look.size);
        w.page->chartingStep()->category(QStringLiteral("ortho"))->click();
        test::drainEvents();
        EXPECT_EQ(w.page->chartingStep()->allButton()->text(),
                  fa ? QStringLiteral("انتخاب همه") : QStringLiteral("Select all"));

        // step 4, then busy: no Next, the tiles disabled, a spinner
        w.toStep(4);
        EXPECT_FALSE(w.page->nextButton()->isVisibleTo(w.page));
        EXPECT_EQ(w.page->progress()->text(), fa ? QStringLiteral("گام ۵ از ۵") : QStringLiteral("Step 5 of 5"));
        EXPECT_DOUBLE_EQ(w.page->progress()->bar()->fraction(), 1.0);
        test::renderToPng(&w.host, w.png("step4", language, look.brightness, look.size), look.size);
        w.page->firstMoveStep()->tile(SetupFirstMove::app)->click();
        test::drainEvents();
        EXPECT_TRUE(w.cubit().state().busy);
        EXPECT_FALSE(w.page->firstMoveStep()->tile(SetupFirstMove::demo)->isEnabled());
        EXPECT_TRUE(w.page->firstMoveStep()->spinner()->isVisibleTo(w.page));
        EXPECT_FALSE(w.page->frame()->backButton()->isVisibleTo(w.page));
        test::renderToPng(&w.host, w.png("step4_busy", language, look.brightness, look.size), look.size);
        w.world.notReady = true;
        w.world.clock.advance(1s);
        test::drainEvents();
        EXPECT_EQ(w.page->errorText(),
                  fa ? QStringLiteral("تنظیمات ذخیره نشد. دوباره تلاش کنید.")
                     : QStringLiteral("Couldn't save your setup. Try again."));
        EXPECT_TRUE(w.page->firstMoveStep()->tile(SetupFirstMove::demo)->isEnabled());
        test::renderToPng(&w.host, w.png("step4_failed", language, look.brightness, look.size), look.size);
    }
}

TEST(SetupWizardPage, ARefusedChairNameGoesBackToTheChairsWithItsTextUnderTheCard)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        WizardOnAHost w(QString::fromLatin1(language), QSize(1280, 800), Brightness::light,
                        [](test::FakeSetupWorld &world) {
                            world.configuredChairs = {QStringLiteral("Left, window"), QStringLiteral("Right")};
                            world.chairsInUse = std::nullopt;
                        });
        w.fillClinic();
        w.toStep(4);
        test::run(w.page->finish(SetupFirstMove::app));
        test::drainEvents();
        EXPECT_EQ(w.cubit().state().step, 1);
        EXPECT_EQ(w.page->errorText(),
                  QString::fromLatin1(language) == QLatin1String("fa")
                      ? QStringLiteral("نام یونیت نمی\u200Cتواند ویرگول (,) داشته باشد.")
                      : QStringLiteral("A chair name can't contain a comma."));
        test::renderToPng(&w.host, w.png("refused", QString::fromLatin1(language), Brightness::light, QSize(1280, 800)),
                          QSize(1280, 800));
        // picking a count drops the refusal; the text under the card stays until the next finish
        w.page->chairsStep()->chip(2)->click();
        test::drainEvents();
        EXPECT_FALSE(w.page->errorText().isEmpty());
    }
    // a refused name shows at its field
    WizardOnAHost w;
    w.fillClinic(QString(201, u'n'));
    w.toStep(4);
    test::run(w.page->finish(SetupFirstMove::app));
    test::drainEvents();
    EXPECT_EQ(w.cubit().state().step, 0);
    EXPECT_EQ(w.page->clinicStep()->field(QStringLiteral("clinicName"))->error(),
              QStringLiteral("Too long \u2014 at most 200 characters."));
    EXPECT_EQ(w.page->errorText(), QString());
}

TEST(SetupWizardPage, TheKeyboardStartsAtTheNameMovesInReadingOrderAndEnterMovesOn)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        WizardOnAHost w(QString::fromLatin1(language));
        AppTextField *name = w.page->clinicStep()->field(QStringLiteral("clinicName"));
        EXPECT_EQ(QApplication::focusWidget(), name->editor());
        // the back arrow is absent on step 0, "Next" waits for the three fields
        EXPECT_FALSE(w.page->frame()->backButton()->isVisibleTo(w.page));
        EXPECT_FALSE(w.page->nextButton()->isEnabled());
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Lotus"));
        press(name->lineEdit(), Qt::Key_Tab);
        AppTextField *phone = w.page->clinicStep()->field(QStringLiteral("clinicPhone"));
        EXPECT_EQ(QApplication::focusWidget(), phone->editor());
        QTest::keyClicks(phone->lineEdit(), QStringLiteral("021 555"));
        press(phone->lineEdit(), Qt::Key_Tab);
        AppTextField *address = w.page->clinicStep()->field(QStringLiteral("clinicAddress"));
        EXPECT_EQ(QApplication::focusWidget(), address->editor());
        QTest::keyClicks(address->editor(), QStringLiteral("Tehran"));
        EXPECT_EQ(w.cubit().state().form.address, QStringLiteral("Tehran"));
        EXPECT_TRUE(w.page->nextButton()->isEnabled());
        // Enter in a one-line field moves on, once
        name->lineEdit()->setFocus();
        press(name->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(w.cubit().state().step, 1);
        EXPECT_TRUE(w.page->frame()->backButton()->isVisibleTo(w.page));
        EXPECT_EQ(QApplication::focusWidget(), w.page->chairsStep()->chip(2));

        // the currency's counter shows from the 13th character
        AppTextField *currency = w.page->chairsStep()->currency();
        currency->lineEdit()->setFocus();
        currency->lineEdit()->selectAll();
        QTest::keyClicks(currency->lineEdit(), QStringLiteral("abcdefghijkl"));
        test::drainEvents();
        EXPECT_FALSE(w.page->chairsStep()->counter()->isVisibleTo(w.page));
        QTest::keyClicks(currency->lineEdit(), QStringLiteral("m"));
        test::drainEvents();
        EXPECT_TRUE(w.page->chairsStep()->counter()->isVisibleTo(w.page));
        EXPECT_EQ(w.page->chairsStep()->counter()->text(),
                  QString::fromLatin1(language) == QLatin1String("fa") ? QStringLiteral("۱۳/۱۶")
                                                                       : QStringLiteral("13/16"));
        // the cap holds at 16 code points
        QTest::keyClicks(currency->lineEdit(), QStringLiteral("nopqrs"));
        EXPECT_EQ(currency->text().size(), 16);
        press(currency->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(w.cubit().state().step, 2);

        // the day chips in the reading order: Tab from the first reaches the second
        const QList<SetupChoiceChip *> days = w.page->hoursStep()->daysInOrder();
        EXPECT_EQ(QApplication::focusWidget(), days.at(0));
        press(days.at(0), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), days.at(1));
        // Space toggles the second day of the week (Monday in English, Sunday in Persian), both working days at first
        press(days.at(1), Qt::Key_Space);
        EXPECT_FALSE(
            w.cubit().state().form.workingDays.contains(QString::fromLatin1(language) == QLatin1String("fa") ? 7 : 1));
        press(days.at(1), Qt::Key_Return);
        EXPECT_EQ(w.cubit().state().step, 3);
        // the numbering's arrows move the choice along the reading direction
        QWidget *fdi = w.page->chartingStep()->numbering()->segment(QStringLiteral("fdi"));
        EXPECT_EQ(QApplication::focusWidget(), fdi);
        press(fdi, QString::fromLatin1(language) == QLatin1String("fa") ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(w.cubit().state().form.numbering, QStringLiteral("universal"));
        press(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.cubit().state().step, 4);
        EXPECT_EQ(QApplication::focusWidget(), w.page->firstMoveStep()->tile(SetupFirstMove::patient));
    }
}

TEST(SetupWizardPage, AnHourOutsideItsRangeIsStillOfferedAndEightChairsSelectNoChip)
{
    WizardOnAHost w(QStringLiteral("fa"), QSize(1280, 800), Brightness::light, [](test::FakeSetupWorld &world) {
        ClinicSettings s;
        s.operatories = {"1", "2", "3", "4", "5", "6", "7", "8"};
        world.configRow = s;
    });
    w.fillClinic();
    w.toStep(1);
    for (int n = 1; n <= kSetupMaxChipChairs; ++n)
        EXPECT_FALSE(w.page->chairsStep()->chip(n)->isChecked());
    w.toStep(2);
    // a closing hour of 0 lies outside "dayEndHour"'s 1..24
    w.cubit().setHour(SetupHour::closes, 0);
    test::drainEvents();
    QComboBox *closes = w.page->hoursStep()->hourField(SetupHour::closes)->comboBox();
    EXPECT_EQ(closes->currentText(), QStringLiteral("۰۰:۰۰"));
    EXPECT_EQ(closes->itemText(0), QStringLiteral("۰۰:۰۰"));
    EXPECT_EQ(closes->itemText(1), QStringLiteral("۰۱:۰۰"));
    EXPECT_EQ(closes->count(), 25);
    // choosing reports the hour
    closes->activated(18);
    test::drainEvents();
    EXPECT_EQ(w.cubit().state().form.closes, 18);
    // no day chosen
    for (const int day : QList<int>(w.cubit().state().form.workingDays))
        w.cubit().toggleDay(day);
    test::drainEvents();
    EXPECT_TRUE(w.page->hoursStep()->noDayLine()->isVisibleTo(w.page));
    EXPECT_EQ(w.page->hoursStep()->noDayLine()->text(), QStringLiteral("دست\u200Cکم یک روز انتخاب کنید."));
    EXPECT_FALSE(w.page->nextButton()->isEnabled());
}

TEST(SetupWizardControls, StepFrameChipAndTile)
{
    test::PageHost host(QStringLiteral("en"), QSize(600, 400));
    auto *layout = new QVBoxLayout(&host);
    auto *frame = new SetupStepFrame(&host);
    frame->setTitle(QStringLiteral("Where do you want to start?"));
    auto *control = new QLabel(QStringLiteral("control"), frame);
    frame->body()->addWidget(control);
    layout->addWidget(frame);
    layout->addStretch(1);
    host.show();
    test::drainEvents();
    // without a subtitle the controls follow the title 16 below
    EXPECT_EQ(control->geometry().top() - frame->titleView()->geometry().bottom() - 1, tokens::space::lg);

    auto *chip = new SetupChoiceChip(QStringLiteral("Implant"), &host);
    layout->addWidget(chip);
    test::drainEvents();
    EXPECT_DOUBLE_EQ(chip->selectedness(), 0.0);
    chip->setChecked(true);
    EXPECT_DOUBLE_EQ(chip->selectedness(), 1.0); // animations are off in the tests

    int taps = 0;
    auto *tile = new SetupOptionTile(MaterialIcon{QStringLiteral("home")}, &host);
    tile->setTexts(QStringLiteral("Just take me in"), QStringLiteral("Your setup checklist is waiting."));
    QObject::connect(tile, &QAbstractButton::clicked, [&taps] { ++taps; });
    layout->addWidget(tile);
    test::drainEvents();
    QTest::mouseClick(tile, Qt::LeftButton);
    tile->setEnabled(false);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}
