#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/features/settings/widgets/settings_controls.h"

#include "core/prefs/preferences_store.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The settings page alone over the settings fakes, filling the host.
struct LiveSettingsWorld {
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();
    std::shared_ptr<test::FakeProviders> providers = std::make_shared<test::FakeProviders>();
    FakeClock clock;
    std::function<bool()> canEdit = [] { return true; };
    std::function<void(const ClinicSettings &)> applyConfig = [](const ClinicSettings &) {};
    bool clinicAdmin = false;

    LiveSettingsWorld() { store->row = test::storedRow(); }

    AdminClinicView *openIn(test::PageHost &host)
    {
        auto services = test::fakeClinicServices(store, providers, clock, [this] { return canEdit(); });
        services.applyConfig = [this](const ClinicSettings &saved) { applyConfig(saved); };
        DeviceSettingsServices device;
        device.currency = [] { return std::pair<QString, bool>(QStringLiteral("$"), false); };
        if (clinicAdmin)
            device.data.clinicAdmin = [] { return true; };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new AdminClinicView(std::move(services), device, &host);
        layout->addWidget(page);
        host.show();
        if (!test::waitUntil([page] { return !page->cubit().state().loading; }))
            return nullptr;
        test::drainEvents();
        return page;
    }
};

template <class T>
T *named(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

// The contrast of a text against its ground as drawn: the ground is the commonest colour of the text's
// box, the ink the drawn pixel that stands out from it most.
double drawnContrast(const QImage &shot, const QRect &box)
{
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(ground)));
    return best;
}

// Every card title and caption in view, as boxes of the host.
QList<std::pair<QString, QRect>> textBoxesInView(QWidget *host, AdminClinicView *page)
{
    QList<std::pair<QString, QRect>> boxes;
    const QRect view(page->scrollArea()->viewport()->mapTo(host, QPoint()), page->scrollArea()->viewport()->size());
    auto take = [&](QWidget *w, const QString &text) {
        if (!w->isVisible() || text.trimmed().isEmpty())
            return;
        const QRect box(w->mapTo(host, QPoint()), w->size());
        if (view.contains(box))
            boxes.append({text, box});
    };
    // neither has Q_OBJECT: found by their own type
    for (QWidget *widget : page->findChildren<QWidget *>())
        if (auto *card = dynamic_cast<SettingsCard *>(widget))
            for (QWidget *inner : card->findChildren<QWidget *>())
                if (auto *title = dynamic_cast<DirectedText *>(inner); title && title->text() == card->titleText())
                    take(title, title->text());
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->font().bold() || label->font().weight() >= QFont::DemiBold)
            take(label, label->text());
    if (QWidget *notice = named<QWidget>(page, QStringLiteral("settings:readOnly")))
        take(notice, QStringLiteral("read-only notice"));
    return boxes;
}

} // namespace

TEST(SettingsPageLive, TheReadOnlyNoticeFollowsTheRightNeverASaveInFlight)
{
    LiveSettingsWorld w;
    // while the saved row is applied the member's facts are read again; until that is done they say "no right"
    bool applying = false;
    w.canEdit = [&applying] { return !applying; };
    w.applyConfig = [&applying](const ClinicSettings &) { applying = true; };
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = w.openIn(host);
    ASSERT_NE(page, nullptr);
    auto *notice = named<QWidget>(page, QStringLiteral("settings:readOnly"));
    EXPECT_FALSE(notice->isVisible());
    page->cubit().setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental Care"));
    test::run(page->save());
    test::drainEvents();
    ASSERT_EQ(w.store->saves.size(), 1);
    EXPECT_FALSE(notice->isVisible()) << "the owner is not told the settings are read-only after a save";

    LiveSettingsWorld reader;
    reader.canEdit = [] { return false; };
    test::PageHost readerHost(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *readOnly = reader.openIn(readerHost);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(named<QWidget>(readOnly, QStringLiteral("settings:readOnly"))->isVisible());
}

TEST(SettingsPageLive, AMultiLineFieldFollowsTheDirectionOfItsText)
{
    LiveSettingsWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = w.openIn(host);
    ASSERT_NE(page, nullptr);
    auto *address = named<AppTextField>(page, QStringLiteral("setting:clinicAddress"));
    ASSERT_NE(address, nullptr);
    QPlainTextEdit *box = address->textEdit();
    ASSERT_NE(box, nullptr);
    page->scrollArea()->ensureWidgetVisible(address);
    box->setPlainText(QStringLiteral("تهران، خیابان ولیعصر، پلاک ۱۲"));
    test::drainEvents();
    EXPECT_EQ(box->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    QTextCursor start(box->document());
    start.movePosition(QTextCursor::Start);
    EXPECT_GT(box->cursorRect(start).x(), box->viewport()->width() / 2) << "a Persian address starts at the right";

    box->setPlainText(QStringLiteral("12 Valiasr Street, Tehran"));
    test::drainEvents();
    EXPECT_EQ(box->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    start = QTextCursor(box->document());
    EXPECT_LT(box->cursorRect(start).x(), box->viewport()->width() / 2);
}

TEST(SettingsPageLive, AThemeSwitchLeavesEveryTitleCaptionAndTheNoticeReadable)
{
    struct Row {
        const char *name;
        const char *language;
        Brightness from;
        Brightness to;
    };
    const Row rows[] = {
        {"light to dark in English", "en", Brightness::light, Brightness::dark},
        {"dark to light in English", "en", Brightness::dark, Brightness::light},
        {"light to dark in Persian", "fa", Brightness::light, Brightness::dark},
        {"dark to light in Persian", "fa", Brightness::dark, Brightness::light},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // a page opened in the target theme is how the switched one must read
        QMap<QString, double> fresh;
        {
            LiveSettingsWorld w;
            w.canEdit = [] { return false; };
            test::PageHost host(QString::fromLatin1(row.language), QSize(1280, 800), row.to);
            AdminClinicView *page = w.openIn(host);
            ASSERT_NE(page, nullptr);
            const QImage shot = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (const auto &[text, box] : textBoxesInView(&host, page))
                fresh.insert(text, drawnContrast(shot, box));
        }
        LiveSettingsWorld w;
        w.canEdit = [] { return false; }; // the read-only notice stands
        test::PageHost host(QString::fromLatin1(row.language), QSize(1280, 800), row.from);
        AdminClinicView *page = w.openIn(host);
        ASSERT_NE(page, nullptr);
        host.setTheme(row.to);
        test::drainEvents();
        const QImage shot = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto boxes = textBoxesInView(&host, page);
        ASSERT_GE(boxes.size(), 3);
        for (const auto &[text, box] : boxes) {
            const double contrast = drawnContrast(shot, box);
            ASSERT_TRUE(fresh.contains(text)) << text.toStdString();
            EXPECT_NEAR(contrast, fresh.value(text), 0.25) << text.toStdString();
            // the notice's soft ink is the kit's own; titles and captions read at 4.5:1 at least
            if (text != QStringLiteral("read-only notice"))
                EXPECT_GE(contrast, 4.5) << text.toStdString();
            else
                EXPECT_GE(contrast, 3.0) << text.toStdString();
        }
    }
}

TEST(SettingsPageLive, ALanguageSwitchKeepsTheScrollAndTheCaretOfTheFieldBeingEdited)
{
    LiveSettingsWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = w.openIn(host);
    ASSERT_NE(page, nullptr);
    host.activateWindow();
    auto *name = named<AppTextField>(page, QStringLiteral("setting:clinicName"));
    ASSERT_NE(name, nullptr);
    name->lineEdit()->setFocus();
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("Lotus Dental Care")); // typed: the holder has the edit
    name->lineEdit()->setSelection(6, 6); // "Dental", the caret after it
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    bar->setValue(240);
    test::drainEvents();

    AppLocalizations::install(&host, lookupAppLocalizations(QLocale(QStringLiteral("fa"))));
    host.setLayoutDirection(Qt::RightToLeft);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&host, &change);
    test::drainEvents();

    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), 240);
    auto *after = named<AppTextField>(page, QStringLiteral("setting:clinicName"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(host.focusWidget(), after->lineEdit());
    EXPECT_EQ(after->lineEdit()->text(), QStringLiteral("Lotus Dental Care"));
    EXPECT_EQ(after->lineEdit()->selectedText(), QStringLiteral("Dental"));
    EXPECT_EQ(after->lineEdit()->cursorPosition(), 12);
    // the texts are the new language's
    EXPECT_NE(named<AppTextField>(page, QStringLiteral("settings:search"))->lineEdit()->placeholderText(),
              QStringLiteral("Search settings"));
}

namespace {

// A host whose language changes as the root view changes it: the catalogue, then the language's theme
// (type, direction, style sheet), then the event.
class SwitchingHost : public test::PageHost {
public:
    using PageHost::PageHost;

    void switchTo(const char *language)
    {
        const QLocale locale(QString::fromLatin1(language));
        switched_ = RudodazaTheme::light(locale, std::nullopt);
        AppLocalizations::install(this, lookupAppLocalizations(locale));
        QApplication::setPalette(switched_->palette());
        setPalette(switched_->palette());
        setFont(switched_->baseFont());
        setLayoutDirection(switched_->layoutDirection);
        setStyleSheet(switched_->styleSheet());
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(this, &change);
        test::drainEvents();
    }
    const RudodazaThemeData &scopedTheme() const override { return switched_ ? *switched_ : PageHost::scopedTheme(); }

private:
    std::optional<RudodazaThemeData> switched_;
};

QSet<QObject *> objectsOf(QWidget *page)
{
    const QList<QObject *> all = page->findChildren<QObject *>();
    return QSet<QObject *>(all.cbegin(), all.cend());
}

} // namespace

TEST(SettingsPageLive, ALanguageSwitchRewordsThePageWhereItStandsMakingAndRemovingNothing)
{
    LiveSettingsWorld w;
    w.clinicAdmin = true; // the data cards too
    SwitchingHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = w.openIn(host);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->shownCards().contains(QStringLiteral("exportData"))) << page->shownCards().join(u' ').toStdString();
    // an edit, so that the save bar is there too
    auto *name = named<AppTextField>(page, QStringLiteral("setting:clinicName"));
    ASSERT_NE(name, nullptr);
    name->lineEdit()->setFocus();
    QTest::keyClicks(name->lineEdit(), QStringLiteral(" Care"));
    test::drainEvents();
    ASSERT_TRUE(page->saveBar()->isVisible());

    auto chip = [page](const char *id) { return named<SettingsChip>(page, QString::fromLatin1(id))->text(); };
    auto cardTitle = [page](const char *id) {
        QWidget *card = page->card(QString::fromLatin1(id));
        if (!card)
            return QStringLiteral("(no card)");
        auto *frame = dynamic_cast<SettingsCard *>(card);
        return (frame ? frame : card->findChild<SettingsCard *>())->titleText();
    };
    auto firstWorkingDayChip = [page] {
        QWidget *day = named<QWidget>(page, QStringLiteral("setting:workingDays:1"))->parentWidget();
        return day->layout()->itemAt(0)->widget()->objectName();
    };
    struct Sample {
        const char *what;
        std::function<QString()> read;
        QString en;
        QString fa;
    };
    const QList<Sample> samples{
        {"a hand-made card's title", [&] { return cardTitle("language"); }, QStringLiteral("Language"),
         QStringLiteral("زبان")},
        {"a data card's title", [&] { return cardTitle("exportData"); }, QStringLiteral("Export clinic data"),
         QStringLiteral("خروجی داده‌های مطب")},
        {"the section chip of all", [&] { return chip("settingsSection:all"); }, QStringLiteral("All settings"),
         QStringLiteral("همهٔ تنظیمات")},
        {"a theme chip", [&] { return chip("theme:dark"); }, QStringLiteral("Dark"), QStringLiteral("تیره")},
        {"a weekday chip", [&] { return chip("setting:workingDays:6"); }, QStringLiteral("Sat"), QStringLiteral("شنبه")},
        {"the week's first day", firstWorkingDayChip, QStringLiteral("setting:workingDays:7"),
         QStringLiteral("setting:workingDays:6")},
        {"a field's label", [&] { return name->labelView()->text(); }, QStringLiteral("Clinic Name"),
         QStringLiteral("نام مطب")},
        {"the search hint",
         [&] { return named<AppTextField>(page, QStringLiteral("settings:search"))->lineEdit()->placeholderText(); },
         QStringLiteral("Search settings"), QStringLiteral("جست\u200Cوجو در تنظیمات")},
        {"the save button", [&] { return page->saveBar()->saveButton()->text(); }, QStringLiteral("Save"),
         QStringLiteral("ذخیره")},
    };
    for (const Sample &sample : samples)
        EXPECT_EQ(sample.read(), sample.en) << sample.what;
    // the page as it looks, at its top and at the device's cards, before and after each switch
    auto shoot = [&](const QString &shot) {
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        const int kept = bar->value();
        test::renderToPng(&host, shot, host.size());
        QWidget *card = page->card(QStringLiteral("appearance"));
        bar->setValue(card->mapTo(page->scrollArea()->widget(), QPoint()).y());
        test::renderToPng(&host, shot + QStringLiteral("_device"), host.size());
        bar->setValue(kept);
    };
    shoot(QStringLiteral("settings_switch_en_before"));

    const QSet<QObject *> before = objectsOf(page);
    int destroyed = 0;
    QObject counting; // goes before the page: no count after the test
    for (QObject *object : before)
        QObject::connect(object, &QObject::destroyed, &counting, [&destroyed] { ++destroyed; });

    for (const char *language : {"fa", "en"}) {
        host.switchTo(language);
        const bool fa = QString::fromLatin1(language) == QStringLiteral("fa");
        for (const Sample &sample : samples)
            EXPECT_EQ(sample.read(), fa ? sample.fa : sample.en) << sample.what << " in " << language;
        shoot(QStringLiteral("settings_switch_%1_after").arg(QString::fromLatin1(language)));
        EXPECT_EQ(destroyed, 0) << language;
        EXPECT_EQ(objectsOf(page), before) << language;
        EXPECT_EQ(named<AppTextField>(page, QStringLiteral("setting:clinicName")), name) << language;
        EXPECT_EQ(name->lineEdit()->text().endsWith(QStringLiteral(" Care")), true) << language;
    }
}
