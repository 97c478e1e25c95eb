#include "core/logging/app_logger.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/signature_pad.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <qcorotimer.h>

#include <stdexcept>

using namespace orvik;

namespace {

// A page host of one language and brightness holding the control under test.
struct Stage {
    test::PageHost host;
    QVBoxLayout *column;

    explicit Stage(const char *language = "en", QSize size = QSize(480, 320), Brightness brightness = Brightness::light,
                   const std::optional<QColor> &brand = std::nullopt)
        : host(QString::fromLatin1(language), size, brightness, brand), column(new QVBoxLayout(&host))
    {
        column->setContentsMargins(0, 0, 0, 0);
    }
    template <class W>
    W *add(W *widget)
    {
        column->addWidget(widget);
        return widget;
    }
    void show()
    {
        host.show();
        test::drainEvents();
    }
    QImage grab(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    const RudodazaColors &colors() const { return host.theme().colors; }
};

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The columns of the image whose pixels differ from the ground: the first and the last.
std::pair<int, int> inkedColumns(const QImage &image, QRgb ground)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (!near(image.pixel(x, y), ground, 30)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The thickness of the outline along the middle row from the left edge: columns that are not the fill.
double outlineAcross(const QImage &image, QRgb fill, QRgb line)
{
    const int y = image.height() / 2;
    double thickness = 0;
    for (int x = 0; x < 6; ++x) {
        const QRgb p = image.pixel(x, y);
        // how much of the line's colour this pixel holds (0 fill … 1 line), by the channel that differs most
        double best = 0;
        using Channel = int (*)(QRgb);
        for (Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)}) {
            const double span = channel(line) - channel(fill);
            if (std::abs(span) > 20)
                best = std::max(best, std::clamp((channel(p) - channel(fill)) / span, 0.0, 1.0));
        }
        thickness += best;
    }
    return thickness;
}

} // namespace

TEST(DirectedText, ALatinNameInAPersianPageReadsLeftToRightAtTheRightEdge)
{
    Stage stage("fa");
    auto *name = stage.add(new DirectedText(QStringLiteral("Sara Miller")));
    auto *persian = stage.add(new DirectedText(QStringLiteral("سارا میلر")));
    stage.column->addStretch();
    stage.show();
    EXPECT_EQ(name->textDirection(), Qt::LeftToRight);
    EXPECT_EQ(persian->textDirection(), Qt::RightToLeft);
    const QImage image = stage.grab(name);
    const auto [first, last] = inkedColumns(image, stage.colors().canvas.rgb());
    EXPECT_GT(last, image.width() - 8) << "aligned to the page's start: the right edge";
    EXPECT_GT(first, image.width() / 2);
    // a text without letters takes the page's direction
    name->setText(QStringLiteral("0912 345"));
    EXPECT_EQ(name->textDirection(), Qt::RightToLeft);
}

// The lines are kept between layout passes: an answer asked again must still follow every input.
TEST(DirectedLines, AKeptAnswerFollowsTheFontTheWidthTheLimitAndTheText)
{
    const QString text = QStringLiteral("Scaling and root planing of one quadrant");
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(12);
    QFont large = small;
    large.setPixelSize(24);
    const auto asked = directedLines(text, small, Qt::LeftToRight, 200, 0);
    ASSERT_EQ(directedLines(text, small, Qt::LeftToRight, 200, 0), asked);
    EXPECT_GT(directedLines(text, large, Qt::LeftToRight, 200, 0).size(), asked.size()) << "the font";
    EXPECT_LT(directedLines(text, small, Qt::LeftToRight, 1000, 0).size(), asked.size()) << "the width";
    EXPECT_EQ(directedLines(text, large, Qt::LeftToRight, 200, 1).size(), 1) << "the limit";
    EXPECT_EQ(directedLines(QStringLiteral("Crown"), small, Qt::LeftToRight, 200, 0), QList<QString>{"Crown"});
    EXPECT_TRUE(directedLines(QString(), small, Qt::LeftToRight, 200, 0).isEmpty());
}

TEST(LatinDigitsField, TypedPersianDigitsBecomeLatinWithTheCaretInPlace)
{
    Stage stage("fa");
    AppTextField::Args args;
    args.name = QStringLiteral("phone");
    args.latinDigits = true;
    auto *field = stage.add(new AppTextField(args));
    stage.show();
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    test::typeKeys(edit, QStringLiteral("۱۲۳"));
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(edit->cursorPosition(), 3);
    edit->setCursorPosition(1);
    test::typeKeys(edit, QStringLiteral("٤"));
    EXPECT_EQ(edit->text(), QStringLiteral("1423"));
    EXPECT_EQ(edit->cursorPosition(), 2) << "the caret stays after what was typed";
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

TEST(AppTextField, OutlineAndErrorFollowFocusAndFailure)
{
    Stage stage("en", QSize(420, 400));
    AppTextField::Args args;
    args.name = QStringLiteral("email");
    args.label = QStringLiteral("E-mail");
    args.helperText = QStringLiteral("We never share it");
    auto *field = stage.add(new AppTextField(args));
    auto *other = stage.add(new QLineEdit);
    stage.column->addStretch();
    stage.show();
    const QRgb fill = stage.colors().surface.rgb();
    const auto measured = [&] { return outlineAcross(stage.grab(field->fieldBox()), fill, field->outlineColour().rgb()); };

    other->setFocus();
    test::drainEvents();
    EXPECT_EQ(field->outlineColour(), stage.colors().borderStrong);
    EXPECT_NEAR(measured(), 1.0, 0.3);

    field->lineEdit()->setFocus();
    test::drainEvents();
    EXPECT_EQ(field->outlineColour(), stage.colors().brand);
    EXPECT_NEAR(measured(), 1.5, 0.3);

    const QString longError = QStringLiteral("This address is not valid. ").repeated(30);
    field->setError(longError);
    test::drainEvents();
    EXPECT_EQ(field->outlineColour(), stage.colors().danger);
    EXPECT_NEAR(measured(), 2.0, 0.3);
    EXPECT_TRUE(field->errorView()->isVisible());
    EXPECT_FALSE(field->findChild<QLabel *>(QStringLiteral("emailHelper"))->isVisible()) << "the error replaces it";
    const int line = field->errorView()->fontMetrics().lineSpacing();
    EXPECT_GT(field->errorView()->height(), line * 3) << "it wraps";
    EXPECT_LE(field->errorView()->height(), line * 6 + 2) << "six lines at most";

    other->setFocus();
    test::drainEvents();
    EXPECT_NEAR(measured(), 1.5, 0.3);

    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), Qt::Key_A);
    EXPECT_TRUE(field->error().isEmpty()) << "a changed text clears the last check's message";
    EXPECT_FALSE(field->errorView()->isVisible());
    test::renderToPng(&stage.host, QStringLiteral("kit_text_field"), stage.host.size());
}

TEST(PrimaryButton, BusyIsDisabledAndShowsOnlyTheSpinner)
{
    Stage stage;
    int pressed = 0;
    auto *button = stage.add(new PrimaryButton(QStringLiteral("Save changes")));
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    button->setFixedSize(200, 44);
    stage.column->addStretch();
    stage.show();
    const QImage idle = stage.grab(button);
    button->setBusy(true);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, 0);
    const QImage busy = stage.grab(button);
    // the spinner's box in the middle, 20 × 20, and nothing in onBrand elsewhere on the fill
    const QRgb on = stage.colors().onBrand.rgb();
    int outside = 0;
    int inside = 0;
    for (int y = 8; y < busy.height() - 8; ++y)
        for (int x = 24; x < busy.width() - 24; ++x) {
            if (!near(busy.pixel(x, y), on, 40))
                continue;
            const bool inBox = std::abs(x - 100) <= 11 && std::abs(y - 22) <= 11;
            (inBox ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0) << "no label while busy";
    EXPECT_NE(idle, busy);
    button->setBusy(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return pressed == 2; }, 1000)) << "Enter presses a focused button";
}

TEST(PrimaryButton, TheFocusMarkStandsOutFromThePage)
{
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        Stage stage("en", QSize(300, 100), brightness);
        auto *button = stage.add(new PrimaryButton(QStringLiteral("Sign in")));
        button->setFixedSize(200, 44);
        stage.column->addStretch();
        stage.show();
        button->setFocus();
        test::drainEvents();
        const QImage image = stage.grab(button);
        // the mark is the ring at the button's edge, between the page and the fill
        const QColor mark(image.pixel(100, 1));
        EXPECT_GE(contrastRatio(mark, stage.colors().canvas), 3.0);
    }
}

TEST(AsyncIconButton, RunsOnceAtATimeAndReportsAFailureSilently)
{
    Stage stage;
    AppLogger::resetForTests();
    int started = 0;
    bool release = false;
    auto *button = stage.add(new AsyncIconButton(
        MaterialIcon{QStringLiteral("refresh")},
        [&]() -> QCoro::Task<> {
            ++started;
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            throw std::runtime_error("the upload broke");
        },
        QStringLiteral("Refresh <now>")));
    stage.column->addStretch();
    stage.show();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Refresh &lt;now&gt;")) << "tooltips are escaped";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->running());
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    button->click();
    EXPECT_EQ(started, 1) << "a press while running does nothing";
    release = true;
    ASSERT_TRUE(test::waitUntil([&] { return !button->running(); }, 2000));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(AppNotice::current(&stage.host), nullptr) << "nothing is shown";
    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("AsyncIconButton"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("running the async action")));
}

TEST(SectionHeader, AnActionButtonOnlyWithBothLabelAndAction)
{
    Stage stage;
    auto *without = stage.add(new SectionHeader({.title = QStringLiteral("Team"), .actionLabel = QStringLiteral("Add")}));
    int ran = 0;
    auto *with = stage.add(new SectionHeader(
        {.title = QStringLiteral("Team"), .actionLabel = QStringLiteral("Add"), .onAction = [&] { ++ran; }}));
    stage.show();
    EXPECT_EQ(without->actionButton(), nullptr);
    EXPECT_EQ(without->findChildren<QPushButton *>().size(), 0);
    ASSERT_NE(with->actionButton(), nullptr);
    QTest::mouseClick(with->actionButton(), Qt::LeftButton);
    EXPECT_EQ(ran, 1);
}

TEST(AppCard, WithoutATapActionAClickLeavesNoMark)
{
    Stage stage;
    auto *card = stage.add(new AppCard(new QLabel(QStringLiteral("Balance"))));
    card->setFixedSize(200, 80);
    stage.column->addStretch();
    stage.show();
    const QImage before = stage.grab(card);
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(100, 60));
    const QImage pressed = stage.grab(card);
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(before, pressed);
}

TEST(StatesAndChips, TitlesButtonsAndTheChipsColours)
{
    Stage stage("fa", QSize(600, 700));
    auto *withDrawing = new EmptyState({.icon = MaterialIcon{QStringLiteral("group")},
                                        .illustration = new AppIllustration(AppIllustrationKind::patients),
                                        .title = QStringLiteral("هنوز بیماری نیست")});
    auto *withIcon = new EmptyState({.icon = MaterialIcon{QStringLiteral("group")}, .title = QStringLiteral("خالی")});
    auto *retry = new ErrorView(QStringLiteral("بارگیری نشد"), [] { });
    auto *plain = new ErrorView(QStringLiteral("بارگیری نشد"));
    auto *chip = new StatusChip(QStringLiteral("Late"), QColor::fromRgba(0xFFC2410C));
    auto *neutral = new StatusChip(QStringLiteral("Done"));
    auto *metric = new MetricChip({.label = QStringLiteral("Balance"), .highlight = true});
    auto *noSeries = new RecurringBadge(std::nullopt);
    auto *series = new RecurringBadge(QStringLiteral("s-1"));
    for (QWidget *w : std::initializer_list<QWidget *>{withDrawing, withIcon, retry, plain, chip, neutral, metric,
                                                       noSeries, series})
        stage.add(w);
    stage.show();

    EXPECT_EQ(withDrawing->title()->font(), Theme::font(withDrawing, stage.host.theme().text.title, withDrawing->title()->text()));
    EXPECT_EQ(withIcon->title()->font(), Theme::font(withIcon, stage.host.theme().text.heading, withIcon->title()->text()));
    const auto icons = [](QWidget *w) {
        int n = 0;
        for (QWidget *child : w->findChildren<QWidget *>())
            n += dynamic_cast<IconView *>(child) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(icons(withDrawing), 0) << "the drawing stands for the icon";
    EXPECT_EQ(icons(withIcon), 1);
    ASSERT_NE(retry->retryButton(), nullptr);
    EXPECT_EQ(retry->retryButton()->text(), QStringLiteral("تلاش دوباره"));
    EXPECT_EQ(plain->retryButton(), nullptr);
    EXPECT_EQ(plain->findChildren<QPushButton *>().size(), 0);

    EXPECT_EQ(chip->ink().rgba(), 0xFFC2410Cu);
    const QImage chipImage = stage.grab(chip);
    const QColor expectedFill = compositeOver(QColor::fromRgbF(0xC2 / 255.0f, 0x41 / 255.0f, 0x0C / 255.0f, 0.12f),
                                              stage.colors().canvas);
    EXPECT_TRUE(near(chipImage.pixel(chipImage.width() / 2, 2), expectedFill.rgb(), 3))
        << QColor(chipImage.pixel(chipImage.width() / 2, 2)).name().toStdString() << " "
        << expectedFill.name().toStdString();
    EXPECT_EQ(neutral->ink(), stage.colors().doneInk);
    EXPECT_EQ(neutral->fill(), stage.colors().doneBg);
    EXPECT_EQ(metric->valueView()->text(), QStringLiteral("–"));
    EXPECT_EQ(noSeries->sizeHint(), QSize(0, 0));
    EXPECT_TRUE(noSeries->isHidden());
    EXPECT_EQ(series->toolTip(), QStringLiteral("بخشی از یک زنجیرهٔ تکرارشونده"));
}

TEST(StatusChip, ShrinksToItsWidthAndNeverGrows)
{
    Stage stage;
    auto *value = new ScaleDownLabel(QStringLiteral("1,234,567,890"), nullptr, &RudodazaText::figure);
    value->setFixedWidth(value->sizeHint().width() / 2);
    stage.add(value);
    auto *wide = new ScaleDownLabel(QStringLiteral("12"), nullptr, &RudodazaText::figure);
    wide->setFixedWidth(300);
    stage.add(wide);
    stage.show();
    EXPECT_NEAR(value->scale(), 0.5, 0.05);
    EXPECT_DOUBLE_EQ(wide->scale(), 1.0);
}

TEST(ListAboveFormSheet, ShortSheetsScrollWholeTallOnesKeepTheFormInView)
{
    const auto build = [](int height) {
        auto stage = std::make_unique<Stage>("en", QSize(400, height));
        QList<QWidget *> items;
        for (int i = 0; i < 40; ++i)
            items << new QLabel(QStringLiteral("Entry %1").arg(i));
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("formField"));
        auto *sheet = stage->add(new ListAboveFormSheet(QStringLiteral("Allergies"), items, {field}));
        stage->show();
        test::drainEvents();
        return std::make_pair(std::move(stage), sheet);
    };
    {
        auto [stage, sheet] = build(300);
        EXPECT_FALSE(sheet->formFixed());
        EXPECT_GT(sheet->verticalScrollBar()->maximum(), 0) << "the whole column scrolls";
        EXPECT_EQ(sheet->itemsArea()->verticalScrollBar()->maximum(), 0);
    }
    {
        auto [stage, sheet] = build(500);
        EXPECT_TRUE(sheet->formFixed());
        EXPECT_EQ(sheet->verticalScrollBar()->maximum(), 0);
        EXPECT_GT(sheet->itemsArea()->verticalScrollBar()->maximum(), 0) << "the list scrolls on its own";
        auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("formField"));
        const QPoint at = field->mapTo(sheet, QPoint(0, 0));
        EXPECT_GE(at.y(), 0);
        EXPECT_LE(at.y() + field->height(), sheet->height()) << "the form stays in view";
    }
}

TEST(RudodazaTimeAxis, LabelsAtTheEdgesAndCentredOnTheirPlacesInBothDirections)
{
    for (const char *language : {"en", "fa"}) {
        Stage stage(language, QSize(620, 60));
        auto *axis = stage.add(new RudodazaTimeAxis(100, {8 * 60, 18 * 60}, 0.4));
        stage.column->addStretch();
        stage.show();
        const QList<AxisLabel> labels = axis->labels();
        ASSERT_EQ(labels.size(), 5);
        const bool fa = QByteArray(language) == "fa";
        EXPECT_EQ(labels.first().text, fa ? QStringLiteral("۸:۰۰") : QStringLiteral("8:00"));
        EXPECT_EQ(labels.first().x, fa ? 520.0 : 100.0) << "the start edge of the axis";
        EXPECT_EQ(labels.last().x, fa ? 0.0 : 620.0);
        const QImage image = stage.grab(axis);
        const auto [first, last] = inkedColumns(image, stage.colors().canvas.rgb());
        if (fa) {
            EXPECT_LE(last, 520);
            EXPECT_GT(last, 500) << "8:00 ends at the right edge of the axis";
        } else {
            EXPECT_GE(first, 100);
            EXPECT_LT(first, 110);
        }
    }
}

TEST(AppNotice, FromADialogAtTheTopAboveTheBarrierFromAPageAtTheBottom)
{
    Stage stage("en", QSize(800, 600));
    auto *page = stage.add(new QLabel(QStringLiteral("page")));
    stage.show();
    showAppNotice(page, QStringLiteral("Saved"));
    AppNotice *snack = AppNotice::current(&stage.host);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->placement(), AppNotice::Placement::bottom);
    EXPECT_EQ(snack->geometry().bottom(), stage.host.height() - 1);

    auto *dialog = new QWidget;
    auto *inside = new QLabel(QStringLiteral("dialog"), dialog);
    dialog->resize(300, 200);
    ModalLayer::of(&stage.host).open(dialog, ModalLayer::Placement::centre);
    test::drainEvents();
    showAppNotice(inside, QStringLiteral("First"));
    QPointer<AppNotice> first = AppNotice::current(&stage.host);
    showAppNotice(inside, QStringLiteral("Second"));
    test::drainEvents();
    AppNotice *notice = AppNotice::current(&stage.host);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(first.isNull() || first->isHidden()) << "the first goes at once";
    EXPECT_EQ(notice->message(), QStringLiteral("Second"));
    EXPECT_EQ(notice->placement(), AppNotice::Placement::top);
    EXPECT_EQ(notice->geometry().topLeft(), QPoint(16, 16));
    EXPECT_EQ(notice->width(), stage.host.width() - 32);
    // above the barrier: the topmost child of the window under the notice's centre is the notice
    EXPECT_EQ(stage.host.childAt(notice->geometry().center()), notice->childAt(notice->rect().center())
                                                                  ? notice->childAt(notice->rect().center())
                                                                  : notice);
    test::renderToPng(&stage.host, QStringLiteral("kit_notice_over_dialog"), stage.host.size());
}

TEST(AppNotice, TimersPersistenceAndTheAction)
{
    Stage stage("en", QSize(800, 600));
    auto *page = stage.add(new QLabel(QStringLiteral("page")));
    stage.show();
    int ran = 0;
    const NoticeOptions withAction{.action = NoticeAction{QStringLiteral("Undo"), [&] { ++ran; }}, .durationMs = 150};

    setAccessibleNavigationForTests(true);
    showAppNotice(page, QStringLiteral("Deleted"), withAction);
    EXPECT_TRUE(AppNotice::current(&stage.host)->persists()) << "stays while assistive technology drives";
    EXPECT_FALSE(AppNotice::current(&stage.host)->timed());
    EXPECT_TRUE(snackPersists(page, true));
    setAccessibleNavigationForTests(false);
    EXPECT_FALSE(snackPersists(page, true));

    showAppNotice(page, QStringLiteral("Deleted"), withAction);
    QPointer<AppNotice> timed = AppNotice::current(&stage.host);
    EXPECT_TRUE(timed->timed());
    EXPECT_TRUE(test::waitUntil([&] { return timed.isNull(); }, 2000)) << "closes after its duration";

    showAppNotice(page, QStringLiteral("Kept"), {.persist = true});
    EXPECT_FALSE(AppNotice::current(&stage.host)->timed()) << "persist without an action has no timer";

    showAppNotice(page, QStringLiteral("Deleted"), withAction);
    QPointer<AppNotice> acted = AppNotice::current(&stage.host);
    QTest::mouseClick(acted->actionButton(), Qt::LeftButton);
    QTest::mouseClick(acted->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return acted.isNull(); }, 2000));
    EXPECT_EQ(ran, 1) << "the action runs once and closes the notice";
    setAccessibleNavigationForTests(std::nullopt);
}

TEST(AppNotice, AFailureShowsTheFixedTextOnDangerForFourSeconds)
{
    for (const char *language : {"en", "fa"}) {
        Stage stage(language, QSize(800, 600));
        auto *page = stage.add(new QLabel(QStringLiteral("page")));
        stage.show();
        showAppError(page, std::make_exception_ptr(std::runtime_error("socket timeout: 10.0.0.7")));
        AppNotice *notice = AppNotice::current(&stage.host);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->message(), QByteArray(language) == "en"
                                         ? QStringLiteral("No connection — that change could not be sent. It will be "
                                                          "saved and retried.")
                                         : QStringLiteral("اتصال برقرار نیست؛ این تغییر ارسال نشد. ذخیره می\u200Cشود و "
                                                          "دوباره تلاش خواهد شد."));
        EXPECT_EQ(notice->background(), stage.colors().danger);
        EXPECT_TRUE(notice->timed());
        EXPECT_EQ(notice->actionButton(), nullptr);
        showAppError(page, nullptr);
        EXPECT_EQ(AppNotice::current(&stage.host)->message(),
                  QByteArray(language) == "en"
                      ? QStringLiteral("Something went wrong and the change was not saved. Please try again.")
                      : QStringLiteral("مشکلی پیش آمد و تغییر ذخیره نشد. لطفاً دوباره تلاش کنید."));
        test::renderToPng(&stage.host, QStringLiteral("kit_error_notice_%1").arg(QString::fromLatin1(language)),
                          stage.host.size());
    }
}

TEST(AppNotice, OutlivesThePageThatRaisedIt)
{
    Stage stage("en", QSize(800, 600));
    auto *page = stage.add(new QLabel(QStringLiteral("page")));
    stage.show();
    showAppNotice(page, QStringLiteral("Password updated"));
    delete page;
    test::drainEvents();
    ASSERT_NE(AppNotice::current(&stage.host), nullptr);
    EXPECT_TRUE(AppNotice::current(&stage.host)->isVisible());
}

TEST(AppIllustration, SizesPaletteAndBothLanguagesDrawAlike)
{
    AppIllustration big(AppIllustrationKind::patients, 220);
    AppIllustration small(AppIllustrationKind::notes, 160);
    EXPECT_EQ(big.drawnSize(), QSizeF(220, 180.4));
    EXPECT_EQ(small.drawnSize(), QSizeF(160, 131.2));
    EXPECT_TRUE(big.accessibleName().isEmpty());

    const RudodazaColors light = RudodazaColors::light();
    const RudodazaColors dark = RudodazaColors::dark();
    EXPECT_NEAR(IllustrationPalette::of(light, false).backdrop.alphaF(), 0.09, 0.003);
    EXPECT_NEAR(IllustrationPalette::of(dark, true).backdrop.alphaF(), 0.18, 0.003);
    EXPECT_EQ(IllustrationPalette::of(dark, true).backdrop.rgb(), dark.brand.rgb());
    const RudodazaColors branded = RudodazaColors::light(QColor(0xFF8E24AA));
    EXPECT_EQ(IllustrationPalette::of(branded, false).brand, branded.brand);
    EXPECT_NE(IllustrationPalette::of(branded, false).brand, light.brand);

    for (int k = 0; k < kAppIllustrationKindCount; ++k) {
        const auto kind = static_cast<AppIllustrationKind>(k);
        QImage en;
        for (const char *language : {"en", "fa"}) {
            Stage stage(language, QSize(240, 200));
            auto *drawing = stage.add(new AppIllustration(kind));
            stage.show();
            const QImage image = stage.grab(drawing);
            if (en.isNull())
                en = image;
            else
                EXPECT_EQ(image, en) << "kind " << k << " is not mirrored";
        }
        int drawn = 0;
        const QRgb ground = en.pixel(0, en.height() - 1);
        for (int y = 0; y < en.height(); y += 2)
            for (int x = 0; x < en.width(); x += 2)
                drawn += near(en.pixel(x, y), ground, 40) ? 0 : 1;
        EXPECT_GT(drawn, 200) << "kind " << k << " draws its figures";
    }
}

TEST(SignaturePad, TapUndoPlacementAndTheWhiteField)
{
    for (const char *language : {"en", "fa"}) {
        Stage stage(language, QSize(500, 260), Brightness::dark);
        SignatureController controller;
        auto *pad = stage.add(new SignaturePad(&controller));
        stage.column->addStretch();
        stage.show();
        EXPECT_TRUE(pad->guideShown());
        EXPECT_FALSE(pad->undoButton()->isVisible());
        EXPECT_FALSE(pad->accessibleName().isEmpty());
        const QImage empty = stage.grab(pad);
        EXPECT_EQ(empty.pixel(pad->width() / 2, 40), 0xFFFFFFFFu) << "white in the dark theme";
        // the hint at the bottom, on the start side
        const QImage hintRow = empty.copy(4, pad->height() - 34, pad->width() - 8, 12);
        const auto [first, last] = inkedColumns(hintRow, 0xFFFFFFFF);
        ASSERT_GE(first, 0) << "the hint is drawn";
        if (QByteArray(language) == "fa")
            EXPECT_GT(first, pad->width() / 2) << "at the bottom right in Persian";
        else
            EXPECT_LT(last, pad->width() / 2);

        QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(100, 80));
        ASSERT_EQ(controller.strokes().size(), 1);
        EXPECT_EQ(controller.strokes().first().size(), 1) << "a tap is a one-point stroke";
        EXPECT_FALSE(controller.isEmpty());
        test::drainEvents();
        EXPECT_TRUE(pad->undoButton()->isVisible());
        const QRect undo = pad->undoButton()->geometry();
        EXPECT_LT(undo.top(), 10);
        if (QByteArray(language) == "fa")
            EXPECT_LT(undo.left(), 10) << "top left in Persian";
        else
            EXPECT_GT(undo.right(), pad->width() - 10);
        EXPECT_EQ(controller.padSize(), QSizeF(pad->size()));
        QTest::mouseClick(pad->undoButton(), Qt::LeftButton);
        EXPECT_TRUE(controller.isEmpty());
        test::drainEvents();
        EXPECT_TRUE(pad->guideShown());
    }
}

// The drop-down's label keeps to the field's reading side even where the application reads the other way
// (the style would align it by the application's direction).
TEST(FieldDropDown, TheLabelKeepsToTheFieldsReadingSide)
{
    const struct {
        const char *name;
        Qt::LayoutDirection application;
        Qt::LayoutDirection field;
        bool onTheRight;
    } rows[] = {
        {"a Persian field in an English window", Qt::LeftToRight, Qt::RightToLeft, true},
        {"an English field in a Persian window", Qt::RightToLeft, Qt::LeftToRight, false},
        {"a Persian field in a Persian window", Qt::RightToLeft, Qt::RightToLeft, true},
    };
    const Qt::LayoutDirection before = QApplication::layoutDirection();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QApplication::setLayoutDirection(row.application);
        Stage stage(row.field == Qt::RightToLeft ? "fa" : "en", QSize(480, 120));
        auto *drop = stage.add(new FieldDropDown);
        drop->setLayoutDirection(row.field);
        drop->addItem(QStringLiteral("هفتگی"));
        drop->setFixedWidth(400);
        stage.column->addStretch();
        stage.show();
        QStyleOptionComboBox option;
        option.initFrom(drop);
        option.direction = row.field;
        const QRect opener = drop->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, drop);
        const QImage image = stage.grab(drop);
        const QRgb fill = image.pixel(image.width() / 2, 6);
        // the label's ink, away from the outline and the opener
        qint64 sum = 0;
        int count = 0;
        for (int x = 8; x < image.width() - 8; ++x)
            for (int y = 8; y < image.height() - 8; ++y)
                if (!opener.adjusted(-4, -4, 4, 4).contains(x, y) && !near(image.pixel(x, y), fill, 40)) {
                    sum += x;
                    ++count;
                }
        ASSERT_GT(count, 0);
        EXPECT_EQ(sum / count > image.width() / 2, row.onTheRight) << "ink centre " << sum / count;
    }
    QApplication::setLayoutDirection(before);
}
