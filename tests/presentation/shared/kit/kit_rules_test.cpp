#include "core/errors/refusals.h"
#include "core/theme/rudodaza_theme.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/signature_controller.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/kit/time_axis_rule.h"
#include "presentation/shared/kit/visit_status_visuals.h"

#include "support/test_env.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

QImage decode(const QByteArray &png)
{
    QImage image;
    image.loadFromData(png, "PNG");
    return image;
}

} // namespace

TEST(OwnTextDirection, MajorityOfLettersDecidesAndATieGoesToTheFirst)
{
    struct Case {
        const char *text;
        std::optional<Qt::LayoutDirection> expected;
    };
    const Case cases[] = {
        {"Ali سجد", Qt::LeftToRight}, // three and three: the first letter is Latin
        {"سجد Ali", Qt::RightToLeft},
        {"0912 345 6789", std::nullopt}, // digits only
        {"Dr. کریمی", Qt::RightToLeft}, // two Latin letters, five Persian
        {"", std::nullopt},
        {"(+98) ۱۲۳", std::nullopt}, // Persian digits are not letters
        {"שלום a", Qt::RightToLeft}, // Hebrew counts as right to left
        {"ﻻ ab", Qt::LeftToRight}, // a presentation form counts once, two Latin letters win
        {"Ωμέγα", Qt::LeftToRight}, // any other script is left to right
    };
    for (const Case &c : cases)
        EXPECT_EQ(ownTextDirection(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(LatinDigitsFormatter, ConvertsDigitsAndKeepsTheSelection)
{
    const EditValue typed{QStringLiteral("a۱۲۳٤b"), 4, 4};
    const EditValue out = LatinDigitsFormatter::formatEditUpdate({}, typed);
    EXPECT_EQ(out.text, QStringLiteral("a1234b"));
    EXPECT_EQ(out.selectionBase, 4);
    EXPECT_EQ(out.selectionExtent, 4);
    const EditValue plain{QStringLiteral("abc"), 1, 3};
    EXPECT_EQ(LatinDigitsFormatter::formatEditUpdate({}, plain), plain);
}

TEST(ReadableOn, KeepsReadableColoursAndDarkensOrLightensTheOthers)
{
    const QColor white(Qt::white);
    // readable already: unchanged
    EXPECT_EQ(readableOn(QColor(0xFF1D4ED8), white, 0.12).rgba(), 0xFF1D4ED8u);
    // a pale colour on white becomes darker until it reaches the ratio
    const QColor pale(0xFFFCD34D);
    const QColor darker = readableOn(pale, white, 0);
    EXPECT_LT(relativeLuminance(darker), relativeLuminance(pale));
    EXPECT_GE(contrastRatio(darker, white), 4.5);
    // on a dark ground it becomes lighter
    const QColor night(0xFF101C17);
    const QColor lighter = readableOn(QColor(0xFF1D4ED8), night, 0);
    EXPECT_GT(relativeLuminance(lighter), relativeLuminance(QColor(0xFF1D4ED8)));
    EXPECT_GE(contrastRatio(lighter, night), 4.5);
    // a ratio no lightness reaches: black on light, white on dark
    EXPECT_EQ(readableOn(QColor(0xFF808080), white, 0, 30).rgba(), 0xFF000000u);
    EXPECT_EQ(readableOn(QColor(0xFF808080), night, 0, 30).rgba(), 0xFFFFFFFFu);
}

class VisitStatusVisualsTest : public ::testing::Test {
protected:
    void TearDown() override { config.clear(); }
    ClinicConfig config{ClinicSession::instance()};
    RudodazaThemeData light = RudodazaTheme::light(QLocale(QStringLiteral("en")), std::nullopt);
    RudodazaThemeData dark = RudodazaTheme::dark(QLocale(QStringLiteral("en")), std::nullopt);
};

TEST_F(VisitStatusVisualsTest, OtherSpellingsTakeTheirCanonicalLook)
{
    const auto en = catalogue("en");
    struct Case {
        std::optional<QString> raw;
        const char *label;
        const char *icon;
        const char *sameAs;
    };
    const Case cases[] = {
        {QStringLiteral("Checked-In"), "Arrived", "login", "arrived"},
        {QStringLiteral("seated"), "In chair", "chair_alt", "in_chair"},
        {QStringLiteral("noshow"), "No-show", "person_off", "no_show"},
        {QStringLiteral("canceled"), "Cancelled", "cancel", "cancelled"},
        {QString(), "Scheduled", "schedule", "scheduled"},
        {std::nullopt, "Scheduled", "schedule", "scheduled"},
        {QStringLiteral("teleported"), "Scheduled", "schedule", "scheduled"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VisitStatusVisuals::label(*en, c.raw), QString::fromLatin1(c.label));
        EXPECT_EQ(VisitStatusVisuals::icon(c.raw).name, QString::fromLatin1(c.icon));
        EXPECT_FALSE(VisitStatusVisuals::icon(c.raw).glyph().isEmpty()) << c.icon;
        EXPECT_EQ(VisitStatusVisuals::color(light, config, c.raw),
                  VisitStatusVisuals::color(light, config, QString::fromLatin1(c.sameAs)));
    }
    EXPECT_EQ(VisitStatusVisuals::confirmationLabel(*en, QStringLiteral("whatever")), QStringLiteral("Unconfirmed"));
    EXPECT_EQ(VisitStatusVisuals::confirmationLabel(*en, std::nullopt), QStringLiteral("Unconfirmed"));
    const auto fa = catalogue("fa");
    EXPECT_EQ(VisitStatusVisuals::label(*fa, QStringLiteral("arrived")), QStringLiteral("مراجعه\u200Cکرده"));
    EXPECT_EQ(VisitStatusVisuals::label(*fa, QStringLiteral("scheduled")), QStringLiteral("زمان\u200Cبندی\u200Cشده"));
}

TEST_F(VisitStatusVisualsTest, AClinicColourIsDrawnAsChosenAndUnreadableTextFallsBack)
{
    ClinicSettings row(QStringLiteral("c1"));
    row.visitStatusColors = {{QStringLiteral("arrived"), QStringLiteral("#FF8800")},
                             {QStringLiteral("completed"), QStringLiteral("#12345")}, // five digits
                             {QStringLiteral("no_show"), QStringLiteral("zzzzzz")}};
    row.confirmationStatusColors = {{QStringLiteral("sent"), QStringLiteral("80FF0000")}};
    config.apply(row);
    for (const RudodazaThemeData *theme : {&light, &dark})
        EXPECT_EQ(VisitStatusVisuals::color(*theme, config, QStringLiteral("arrived")).rgba(), 0xFFFF8800u);
    EXPECT_EQ(VisitStatusVisuals::color(light, config, QStringLiteral("completed")),
              VisitStatusVisuals::defaultColor(light, QStringLiteral("completed")));
    EXPECT_EQ(VisitStatusVisuals::color(light, config, QStringLiteral("no_show")),
              VisitStatusVisuals::defaultColor(light, QStringLiteral("no_show")));
    EXPECT_EQ(VisitStatusVisuals::confirmationColor(light, config, QStringLiteral("sent")).rgba(), 0x80FF0000u);
}

TEST_F(VisitStatusVisualsTest, OnlyCompletedAndNoShowAreDarkenedInTheLightTheme)
{
    ASSERT_EQ(light.colors.surface.rgba(), 0xFFFFFFFFu);
    ASSERT_EQ(light.colors.canvas.rgba(), 0xFFF6F4EEu);
    ASSERT_EQ(dark.colors.surface.rgba(), 0xFF16211Eu);
    ASSERT_EQ(dark.colors.canvas.rgba(), 0xFF101C17u);
    struct Case {
        const char *status;
        QRgb light;
        QRgb dark;
    };
    const Case built[] = {
        {"scheduled", 0xFF475569, 0xFFCBD5E1}, {"confirmed", 0xFF1D4ED8, 0xFF93C5FD},
        {"arrived", 0xFF92400E, 0xFFFCD34D},   {"completed", 0xFF15803D, 0xFF4ADE80},
        {"checked_out", 0xFF6D28D9, 0xFFC4B5FD}, {"no_show", 0xFFB91C1C, 0xFFF87171},
        {"cancelled", 0xFF57534E, 0xFFA8A29E},
    };
    for (const Case &c : built) {
        const QString status = QString::fromLatin1(c.status);
        const QColor drawn = VisitStatusVisuals::defaultColor(light, status);
        const bool adjusted = status == QStringLiteral("completed") || status == QStringLiteral("no_show");
        if (adjusted) {
            EXPECT_NE(drawn.rgba(), c.light) << c.status;
            EXPECT_LT(relativeLuminance(drawn), relativeLuminance(QColor::fromRgba(c.light))) << "darker: " << c.status;
        } else {
            EXPECT_EQ(drawn.rgba(), c.light) << c.status;
        }
        EXPECT_EQ(VisitStatusVisuals::defaultColor(dark, status).rgba(), c.dark) << c.status;
    }
    EXPECT_EQ(VisitStatusVisuals::defaultColor(light, QStringLiteral("in_chair")), light.colors.brand);
    const Case answers[] = {{"confirmed", 0xFF15803D, 0xFF4ADE80}, {"sent", 0xFF92400E, 0xFFFCD34D},
                            {"declined", 0xFFB91C1C, 0xFFF87171}, {"left_message", 0xFF1D4ED8, 0xFF93C5FD},
                            {"unconfirmed", 0xFF64748B, 0xFF94A3B8}};
    for (const Case &c : answers) {
        EXPECT_EQ(VisitStatusVisuals::confirmationDefaultColor(light, QString::fromLatin1(c.status)).rgba(), c.light);
        EXPECT_EQ(VisitStatusVisuals::confirmationDefaultColor(dark, QString::fromLatin1(c.status)).rgba(), c.dark);
    }
}

TEST(TimeAxis, TicksStepEvenlyAndTheLabelsSitAtTheirPlaces)
{
    EXPECT_EQ(ribbonHourTicks({8 * 60, 18 * 60}), (QList<int>{8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(ribbonHourTicks({8 * 60, 17 * 60}), (QList<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(ribbonHourTicks({0, 24 * 60}), (QList<int>{0, 3, 6, 9, 12, 15, 18, 21, 24}));
    EXPECT_EQ(ribbonHourTicks({7 * 60, 18 * 60}), (QList<int>{7, 9, 11, 13, 15, 17, 18})) << "the end hour appended";

    const QList<AxisLabel> ltr = timeAxisLabels({8 * 60, 18 * 60}, 0.4, 1000, false, false);
    QStringList texts;
    for (const AxisLabel &l : ltr)
        texts << l.text;
    EXPECT_EQ(texts, (QStringList{"8:00", "10", "14", "16", "18:00"})) << "nothing for 12, where now stands";
    EXPECT_EQ(ltr.first().anchor, AxisLabel::Anchor::start);
    EXPECT_DOUBLE_EQ(ltr.first().x, 0);
    EXPECT_EQ(ltr.last().anchor, AxisLabel::Anchor::end);
    EXPECT_DOUBLE_EQ(ltr.last().x, 1000);
    EXPECT_DOUBLE_EQ(ltr.at(1).x, 200);
    EXPECT_DOUBLE_EQ(ltr.at(2).x, 600);

    const QList<AxisLabel> rtl = timeAxisLabels({8 * 60, 18 * 60}, 0.4, 1000, true, true);
    EXPECT_EQ(rtl.first().text, QStringLiteral("۸:۰۰"));
    EXPECT_DOUBLE_EQ(rtl.first().x, 1000) << "the start edge is the right edge";
    EXPECT_EQ(rtl.at(1).text, QStringLiteral("۱۰"));
    EXPECT_DOUBLE_EQ(rtl.at(1).x, 800);
}

TEST(AppErrorMessage, FixedWordsPerKindInTheCataloguesLanguage)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");
    const auto timeout = std::make_exception_ptr(std::runtime_error("Connection timeout after 30 s: secret detail"));
    EXPECT_EQ(appErrorMessage(*en, timeout),
              QStringLiteral("No connection — that change could not be sent. It will be saved and retried."));
    EXPECT_EQ(appErrorMessage(*fa, timeout),
              QStringLiteral("اتصال برقرار نیست؛ این تغییر ارسال نشد. ذخیره می\u200Cشود و دوباره تلاش خواهد شد."));
    EXPECT_EQ(appErrorMessage(*en, nullptr),
              QStringLiteral("Something went wrong and the change was not saved. Please try again."));
    EXPECT_EQ(appErrorMessage(*en, std::make_exception_ptr(SettingsNotReadyException())),
              QStringLiteral("Settings are still loading — try again in a moment."));
    for (const auto &texts : {en, fa})
        for (AppErrorKind kind : {AppErrorKind::deviceBlocked, AppErrorKind::writeBlocked}) {
            const QString text = appErrorText(*texts, kind);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_NE(text, appErrorText(*texts, AppErrorKind::unknown));
        }
    EXPECT_NE(appErrorText(*en, AppErrorKind::deviceBlocked), appErrorText(*fa, AppErrorKind::deviceBlocked));
    EXPECT_FALSE(appErrorMessage(*en, timeout).contains(QStringLiteral("secret")));
}

TEST(SignatureController, StrokesUndoAndTheEmptyState)
{
    SignatureController pad;
    QSignalSpy changes(&pad, &SignatureController::changed);
    pad.appendPoint({5, 5});
    EXPECT_TRUE(pad.isEmpty());
    EXPECT_EQ(changes.count(), 0) << "no stroke to extend: nobody hears of it";
    pad.undo();
    EXPECT_EQ(changes.count(), 0);

    pad.startStroke({10, 10}); // a tap
    EXPECT_FALSE(pad.isEmpty());
    ASSERT_EQ(pad.strokes().size(), 1);
    EXPECT_EQ(pad.strokes().first(), (SignatureStroke{{10, 10}}));
    pad.startStroke({20, 20});
    pad.appendPoint({21.25, 22.5});
    pad.startStroke({30, 30});
    pad.undo();
    ASSERT_EQ(pad.strokes().size(), 2);
    EXPECT_EQ(pad.strokes().last(), (SignatureStroke{{20, 20}, {21.25, 22.5}})) << "points kept exactly";
    pad.setPadSize({500, 178});
    pad.clear();
    EXPECT_TRUE(pad.isEmpty());
    EXPECT_EQ(pad.padSize(), QSizeF(500, 178)) << "clearing keeps the size";
    EXPECT_FALSE(test::run(pad.exportPng()).has_value()) << "an empty pad exports nothing";
}

TEST(SignatureController, ExportsTwiceThePadSizeWhiteWithFivePixelLines)
{
    SignatureController fresh;
    fresh.startStroke({300, 90});
    const QImage defaultSize = decode(*test::run(fresh.exportPng()));
    EXPECT_EQ(defaultSize.size(), QSize(1200, 360)) << "never painted: 600 × 180";
    EXPECT_LT(qGray(defaultSize.pixel(600, 180)), 40) << "the tap is a dot";

    SignatureController pad;
    pad.setPadSize({500, 178});
    pad.startStroke({50, 89.25});
    pad.appendPoint({250, 89.25});
    pad.appendPoint({450, 89.25});
    const QImage image = decode(*test::run(pad.exportPng()));
    ASSERT_EQ(image.size(), QSize(1000, 356));
    EXPECT_EQ(image.pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(995, 350), 0xFFFFFFFFu);
    // the line's thickness across x = 500: 5 pixels at twice the scale
    int dark = 0;
    for (int y = 160; y < 196; ++y)
        dark += qGray(image.pixel(500, y)) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 5);
}

TEST(SignatureController, AShrunkPadCutsLinesOffAndKeepsTheirPoints)
{
    SignatureController pad;
    pad.setPadSize({500, 180});
    pad.startStroke({20, 90});
    pad.appendPoint({480, 90});
    pad.setPadSize({200, 180}); // the pad painted narrower
    const QImage image = decode(*test::run(pad.exportPng()));
    EXPECT_EQ(image.size(), QSize(400, 360));
    EXPECT_EQ(pad.strokes().first().last(), QPointF(480, 90));
    EXPECT_LT(qGray(image.pixel(399, 180)), 128) << "the line runs off the edge";
}

TEST(SignatureController, StrokesDrawnDuringAnExportDoNotReachIt)
{
    SignatureController pad;
    pad.setPadSize({100, 50});
    pad.startStroke({10, 25});
    pad.appendPoint({40, 25});
    auto exporting = pad.exportPng();
    // drawn while the worker encodes
    pad.startStroke({80, 5});
    pad.appendPoint({80, 45});
    const QImage image = decode(*test::run(std::move(exporting)));
    EXPECT_LT(qGray(image.pixel(50, 50)), 128) << "the first stroke is in it";
    EXPECT_EQ(image.pixel(160, 50), 0xFFFFFFFFu) << "the later one is not";
}
