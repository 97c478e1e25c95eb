// Renders every shared control, notice, chip, the status strip, the axis, the illustrations and the pad,
// in both languages and themes at the window widths the layouts switch at, for a person to look at
// (build/test-output/kit_gallery_*.png).

#include "l10n/app_localizations.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/signature_pad.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/modal_layer.h"

#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QWidget *strip(const AppLocalizations &texts, bool onSurface, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(onSurface ? QStringLiteral("stripSurface") : QStringLiteral("stripCanvas"));
    row->setAutoFillBackground(true);
    row->setBackgroundRole(onSurface ? QPalette::Base : QPalette::Window);
    auto *layout = new QHBoxLayout(row);
    for (const QString &status : VisitStatus::values())
        layout->addWidget(new StatusChip(VisitStatusVisuals::label(texts, status), VisitStatusVisuals::color(row, status),
                                         VisitStatusVisuals::icon(status), row));
    for (const QString &answer : ConfirmationStatus::values())
        layout->addWidget(new StatusChip(VisitStatusVisuals::confirmationLabel(texts, answer),
                                         VisitStatusVisuals::confirmationColor(row, answer), std::nullopt, row));
    layout->addStretch();
    return row;
}

// The gallery: everything the kit draws, on one scrolling page.
QWidget *gallery(const AppLocalizations &texts, bool fa, QWidget *parent, SignatureController *signature)
{
    const auto pick = [fa](const char16_t *en, const char16_t *persian) {
        return QString::fromUtf16(fa ? persian : en);
    };
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    int row = 0;
    grid->addWidget(new SectionHeader({.title = pick(u"Shared controls", u"کنترل‌های مشترک"),
                                       .subtitle = pick(u"Buttons, fields and cards", u"دکمه‌ها، فیلدها و کارت‌ها"),
                                       .icon = MaterialIcon{QStringLiteral("widgets")},
                                       .actionLabel = pick(u"See all", u"همه"),
                                       .onAction = [] { }}),
                    row++, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new PrimaryButton(pick(u"Save", u"ذخیره")));
    auto *busy = new PrimaryButton(pick(u"Saving", u"در حال ذخیره"));
    busy->setBusy(true);
    buttons->addWidget(busy);
    buttons->addWidget(new PrimaryButton(pick(u"New patient", u"بیمار جدید"), nullptr, MaterialIcon{QStringLiteral("add")}));
    buttons->addWidget(new SecondaryButton(pick(u"Export", u"خروجی"), nullptr, MaterialIcon{QStringLiteral("download")}));
    buttons->addWidget(new AsyncIconButton(MaterialIcon{QStringLiteral("refresh")}, []() -> QCoro::Task<> { co_return; },
                                           pick(u"Refresh", u"تازه‌سازی")));
    buttons->addStretch();
    grid->addLayout(buttons, row++, 0, 1, 2);

    AppTextField::Args name;
    name.name = QStringLiteral("galleryName");
    name.label = pick(u"Full name", u"نام و نام خانوادگی");
    name.hintText = pick(u"e.g. Sara Miller", u"مثلاً سارا کریمی");
    name.helperText = pick(u"As on the ID card", u"همان‌طور که روی کارت ملی است");
    name.prefixIcon = MaterialIcon{QStringLiteral("person_outline")};
    grid->addWidget(new AppTextField(name), row, 0);
    AppTextField::Args phone;
    phone.name = QStringLiteral("galleryPhone");
    phone.label = pick(u"Phone", u"تلفن");
    phone.errorText = pick(u"This number has too few digits. Check it and try again; a mobile number has 11 digits.",
                           u"این شماره رقم کم دارد. آن را بررسی کنید و دوباره تلاش کنید؛ شمارهٔ همراه ۱۱ رقم دارد.");
    phone.latinDigits = true;
    phone.suffixText = QStringLiteral("+98");
    auto *phoneField = new AppTextField(phone);
    phoneField->setText(QStringLiteral("0912 345"));
    grid->addWidget(phoneField, row++, 1);

    auto *cardBody = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardBody);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(new DirectedText(QStringLiteral("Dr. Sara Miller"), cardBody, &RudodazaText::heading));
    cardColumn->addWidget(new DirectedText(QStringLiteral("دکتر سارا کریمی — Orthodontics"), cardBody));
    grid->addWidget(new AppCard(cardBody, nullptr, QMargins(16, 16, 16, 16), [] { }), row, 0);
    auto *tiles = new QHBoxLayout;
    tiles->addWidget(new ActionTile(MaterialIcon{QStringLiteral("event")}, pick(u"New appointment", u"نوبت جدید"), [] { }));
    tiles->addWidget(new ActionTile(MaterialIcon{QStringLiteral("payments")}, pick(u"Take a payment", u"دریافت پرداخت"), [] { }));
    grid->addLayout(tiles, row++, 1);

    auto *rows = new QWidget;
    auto *rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    auto *subtitle = new QLabel(pick(u"Last visit 3 days ago", u"آخرین مراجعه ۳ روز پیش"));
    subtitle->setTextFormat(Qt::PlainText);
    rowsColumn->addWidget(new ListRow({.title = QStringLiteral("Mehdi <b>Rahimi</b>"),
                                       .directed = true,
                                       .leading = new IconView(MaterialIcon{QStringLiteral("person")}, 24, &RudodazaColors::brand),
                                       .subtitle = subtitle,
                                       .trailing = new RecurringBadge(QStringLiteral("s1")),
                                       .onTap = [] { }}));
    rowsColumn->addWidget(new ReadOnlyNotice(pick(u"Only the clinic owner can change these settings.",
                                                  u"فقط مالک مطب می‌تواند این تنظیمات را تغییر دهد.")));
    grid->addWidget(rows, row, 0);
    auto *metrics = new QHBoxLayout;
    metrics->addWidget(new MetricChip({.icon = MaterialIcon{QStringLiteral("payments")},
                                       .label = pick(u"Collected today", u"دریافتی امروز"),
                                       .value = fa ? QStringLiteral("۱۲٬۴۵۰٬۰۰۰") : QStringLiteral("12,450,000"),
                                       .width = 160}));
    metrics->addWidget(new MetricChip({.icon = MaterialIcon{QStringLiteral("warning_amber")},
                                       .label = pick(u"Overdue balances", u"بدهی‌های معوق"),
                                       .highlight = true,
                                       .width = 160}));
    metrics->addStretch();
    grid->addLayout(metrics, row++, 1);

    grid->addWidget(strip(texts, true, page), row++, 0, 1, 2);
    grid->addWidget(strip(texts, false, page), row++, 0, 1, 2);
    grid->addWidget(new RudodazaTimeAxis(120, {8 * 60, 18 * 60}, 0.4), row++, 0, 1, 2);

    auto *states = new QHBoxLayout;
    auto *empty = new EmptyState({.illustration = new AppIllustration(AppIllustrationKind::patients, 160),
                                  .title = pick(u"No patients yet", u"هنوز بیماری ثبت نشده"),
                                  .message = pick(u"Add the first patient to start.", u"برای شروع، اولین بیمار را اضافه کنید."),
                                  .actionLabel = pick(u"Add patient", u"افزودن بیمار"),
                                  .onAction = [] { }});
    empty->setMinimumHeight(360);
    states->addWidget(empty);
    auto *error = new ErrorView(pick(u"The list could not be loaded.", u"فهرست بارگیری نشد."), [] { });
    states->addWidget(error);
    auto *loadingHost = new QWidget;
    loadingHost->setMinimumSize(260, 260);
    new LoadingOverlay(pick(u"Preparing the export…", u"در حال آماده‌سازی خروجی…"), pick(u"Cancel", u"لغو"), [] { },
                       loadingHost);
    states->addWidget(loadingHost);
    grid->addLayout(states, row++, 0, 1, 2);

    auto *drawings = new QGridLayout;
    for (int k = 0; k < kAppIllustrationKindCount; ++k)
        drawings->addWidget(new AppIllustration(static_cast<AppIllustrationKind>(k), 110), k / 7, k % 7);
    grid->addLayout(drawings, row++, 0, 1, 2);

    signature->startStroke({40, 100});
    for (int i = 1; i < 40; ++i)
        signature->appendPoint({40.0 + i * 6, 100 - 30 * std::sin(i / 4.0)});
    grid->addWidget(new SignaturePad(signature), row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    scroll->setWidget(page);
    return scroll;
}

} // namespace

TEST(KitGallery, RendersInBothLanguagesAndThemesAtTheEdgeWidths)
{
    const QList<QSize> sizes{{1280, 800}, {420, 860}, {839, 800}, {840, 800}, {1199, 800}, {1200, 800}};
    for (const char *language : {"en", "fa"})
        for (Brightness brightness : {Brightness::light, Brightness::dark})
            for (const QSize &size : sizes) {
                test::PageHost host(QString::fromLatin1(language), size, brightness);
                auto *layout = new QVBoxLayout(&host);
                layout->setContentsMargins(0, 0, 0, 0);
                SignatureController signature;
                const auto texts = AppLocalizations::of(&host);
                QWidget *page = gallery(*texts, QByteArray(language) == "fa", &host, &signature);
                layout->addWidget(page);
                host.show();
                test::drainEvents();
                // a notice over the page, and at the widest size one over a dialog too
                showAppError(page, nullptr);
                QTest::qWait(AppNotice::kFadeMs + 60); // faded in
                const QString name = QStringLiteral("kit_gallery_%1_%2_%3x%4")
                                         .arg(QString::fromLatin1(language),
                                              brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width())
                                         .arg(size.height());
                EXPECT_FALSE(test::renderToPng(&host, name, size).isEmpty()) << name.toStdString();
                // under a real display server (xvfb-run with QT_QPA_PLATFORM=xcb): the screen as the platform
                // drew it, native windows included
                if (QGuiApplication::platformName() == QStringLiteral("xcb") && size.width() == 1280) {
                    host.move(0, 0);
                    QTest::qWait(200);
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        test::testOutputDir() + QLatin1Char('/') + name + QStringLiteral("_screen.png"));
                }
                if (size.width() == 1280) {
                    auto *dialog = new QWidget;
                    dialog->setAutoFillBackground(true);
                    dialog->setBackgroundRole(QPalette::Base);
                    auto *inside = new QVBoxLayout(dialog);
                    inside->setContentsMargins(24, 24, 24, 24);
                    auto *label = new QLabel(texts->visitStatusArrived(), dialog);
                    inside->addWidget(label);
                    dialog->resize(360, 200);
                    ModalLayer::of(&host).open(dialog, ModalLayer::Placement::centre);
                    test::drainEvents();
                    showAppNotice(label, texts->appErrorOffline(),
                                  {.action = NoticeAction{texts->retry(), [] { }}});
                    QTest::qWait(AppNotice::kFadeMs + 60);
                    EXPECT_FALSE(test::renderToPng(&host, name + QStringLiteral("_dialog"), size).isEmpty());
                }
            }
}
