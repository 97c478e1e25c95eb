#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/features/settings/widgets/brand_editors.h"
#include "presentation/features/settings/widgets/settings_controls.h"

#include "core/imaging/picture_picker.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/theme_cubit.h"
#include "core/utils/color_hex.h"
#include "data/auth/scripted_auth.h"
#include "domain/use_cases/onboarding/booking_link.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/images/r2_image.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/picture_bytes.h"
#include "support/loopback_picture_server.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QPainter>
#include <QVBoxLayout>

#include <type_traits>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

template <class T>
T *findNamed(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

QString noticeOn(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    return notice ? notice->message() : QString();
}

QList<PresetCircle *> circlesOf(QWidget *panel)
{
    QList<PresetCircle *> circles;
    for (int i = 0; i < 16; ++i)
        circles << findNamed<PresetCircle>(panel, QStringLiteral("colourDialog:preset:%1").arg(i));
    return circles;
}

QWidget *openedDialog(QWidget *host)
{
    return test::waitUntil([host] { return ModalLayer::of(host).depth() == 1; }) ? ModalLayer::of(host).top() : nullptr;
}

// The picker of the tests: hands over what the test set, or nothing as a cancel.
class FakePicturePicker final : public PicturePicker {
public:
    std::optional<PickedPicture> next;
    QList<PictureRequest> requests;
    QCoro::Task<std::optional<PickedPicture>> pick(QObject *, PictureRequest request) override
    {
        requests << request;
        co_return next;
    }
};

// The settings page over fakes in a scoped host (router, cubits), with the brand card's services.
struct BrandWorld {
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();
    std::shared_ptr<test::FakeProviders> providers = std::make_shared<test::FakeProviders>();
    std::shared_ptr<FakePicturePicker> picker = std::make_shared<FakePicturePicker>();
    FakeClock clock;
    bool canEdit = true;
    QStringList visible{QStringLiteral("admin.services"), QStringLiteral("admin.insurance"),
                        QStringLiteral("admin.forms"), QStringLiteral("admin.devices"), QStringLiteral("bookingLink")};
    QList<std::pair<QByteArray, QString>> uploads;
    QStringList notices;
    std::function<QString()> uploadAnswer = [] { return QStringLiteral("https://files.example/o/logo-1.png"); };

    BrandWorld() { store->row = test::storedRow(); }

    template <class Host>
    AdminClinicView *openIn(Host &host)
    {
        auto services = test::fakeClinicServices(store, providers, clock, [this] { return canEdit; });
        services.picker = picker;
        services.uploadImage = [this](QByteArray bytes, QString extension) -> QCoro::Task<QString> {
            uploads.append({bytes, extension});
            co_return uploadAnswer();
        };
        services.canSee = [this](const QString &surface) { return visible.contains(surface); };
        DeviceSettingsServices device;
        device.currency = [] { return std::pair<QString, bool>(QStringLiteral("$"), false); };
        device.deviceZone = []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Tehran"); };
        if constexpr (std::is_base_of_v<test::ScopedPageHost, Host>) {
            services.display = [&host] { return host.themeCubit().state().value(); };
            services.setTextScale = [&host](double scale) { return host.themeCubit().setTextScale(scale); };
            if (host.router().location().isEmpty()) {
                host.record({QStringLiteral("RudodazaHomePage")});
                EXPECT_TRUE(host.open(QStringLiteral("/home")));
            }
        } else if (!host.layout()) {
            new QVBoxLayout(&host);
        }
        auto *page = new AdminClinicView(std::move(services), device, &host);
        static_cast<QVBoxLayout *>(host.layout())->addWidget(page, 1);
        host.show();
        QObject::connect(&page->cubit(), &AdminClinicCubit::notice,
                         [this](const QString &text, SettingsNoticeTone) { notices << text; });
        EXPECT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }));
        test::drainEvents();
        return page;
    }
};

std::shared_ptr<test::ScriptedAuth> signedIn()
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    auth->signedIn = true;
    return auth;
}

} // namespace

TEST(ColourDialog, OffersTheSixteenPresetsAndMarksTheCurrentOne)
{
    for (const char *language : {"en", "fa"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(640, 520));
        host.show();
        // a current colour with an alpha byte still marks its preset
        auto picking = PresetColourDialog::ask(&host, colorFromHex(QStringLiteral("#80EC4899")));
        QWidget *panel = openedDialog(&host);
        ASSERT_NE(panel, nullptr);
        const QList<PresetCircle *> circles = circlesOf(panel);
        ASSERT_FALSE(circles.contains(nullptr));
        const QStringList hexes{"#38BDF8", "#0EA5E9", "#3B82F6", "#6366F1", "#8B5CF6", "#EC4899",
                                "#EF4444", "#F97316", "#F59E0B", "#EAB308", "#22C55E", "#10B981",
                                "#14B8A6", "#64748B", "#6B7280", "#111827"};
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(colorToHex(circles.at(i)->colour()), hexes.at(i)) << i;
            EXPECT_EQ(circles.at(i)->isChecked(), i == 5) << i;
            EXPECT_EQ(circles.at(i)->size(), QSize(44, 44));
        }
        const bool fa = QByteArray(language) == "fa";
        EXPECT_EQ(circles.at(5)->accessibleName(), fa ? QStringLiteral("صورتی") : QStringLiteral("Pink"));
        EXPECT_EQ(circles.at(15)->accessibleName(), fa ? QStringLiteral("مشکی") : QStringLiteral("Black"));
        // the presets start at the page's start edge
        if (fa) {
            EXPECT_GT(circles.at(0)->x(), circles.at(1)->x());
        } else {
            EXPECT_LT(circles.at(0)->x(), circles.at(1)->x());
        }
        EXPECT_EQ(circles.at(6)->y(), circles.at(0)->y() + 44 + 12);
        // the check mark is white on the dark pink... and the ring is ink
        const QImage drawn = circles.at(5)->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(22, 1), host.theme().colors.ink) << language;
        test::renderToPng(&host, QStringLiteral("colour_dialog_%1").arg(QString::fromLatin1(language)), host.size());

        circles.at(2)->click();
        const std::optional<QColor> chosen = test::run(std::move(picking));
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(colorToHex(*chosen), QStringLiteral("#3B82F6"));
    }

    test::PageHost host(QStringLiteral("en"), QSize(640, 520));
    host.show();
    auto cancelled = PresetColourDialog::ask(&host, std::nullopt);
    QWidget *panel = openedDialog(&host);
    ASSERT_NE(panel, nullptr);
    for (PresetCircle *circle : circlesOf(panel))
        EXPECT_FALSE(circle->isChecked());
    findNamed<QPushButton>(panel, QStringLiteral("colourDialog:cancel"))->click();
    EXPECT_EQ(test::run(std::move(cancelled)), std::nullopt);

    auto dismissed = PresetColourDialog::ask(&host, std::nullopt);
    ASSERT_NE(openedDialog(&host), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&ModalLayer::of(&host), &escape);
    EXPECT_EQ(test::run(std::move(dismissed)), std::nullopt);
}

TEST(BrandingEditor, ShowsTheValuesAndOnlyEditorsSeeItsButtons)
{
    test::PageHost host(QStringLiteral("en"), QSize(640, 400));
    QStringList actions;
    BrandingEditor::Actions acts;
    acts.chooseColour = [&] { actions << QStringLiteral("choose"); };
    acts.resetColour = [&] { actions << QStringLiteral("resetColour"); };
    acts.chooseLanguage = [&](const QString &code) { actions << QStringLiteral("language:") + code; };
    acts.uploadLogo = [&] { actions << QStringLiteral("upload"); };
    acts.removeLogo = [&] { actions << QStringLiteral("removeLogo"); };
    auto *editor = new BrandingEditor(acts, &host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(editor);
    host.show();

    const struct {
        const char *text;
        const char *circle;
        bool reset;
    } colours[] = {
        {"#EC4899", "#EC4899", true},
        {"ec4899", "#EC4899", true}, // without "#"
        {"#80EC4899", "#EC4899", true}, // eight digits
        {"not a colour", nullptr, false},
        {"", nullptr, false},
    };
    for (const auto &row : colours) {
        BrandingEditor::Values values;
        values.canEdit = true;
        values.brandColour = QString::fromLatin1(row.text);
        editor->setValues(values);
        EXPECT_EQ(colorToHex(editor->circleColour()),
                  row.circle ? QString::fromLatin1(row.circle) : colorToHex(host.theme().colors.brand))
            << row.text;
        EXPECT_EQ(editor->colourText(), row.circle ? QString::fromLatin1(row.text) : QStringLiteral("Default colour"));
        EXPECT_EQ(editor->colourResetButton()->isVisibleTo(editor), row.reset) << row.text;
    }

    BrandingEditor::Values values;
    values.canEdit = true;
    values.brandColour = QStringLiteral("#EC4899");
    values.defaultLanguage = QStringLiteral("fa");
    editor->setValues(values);
    EXPECT_EQ(editor->logoLook(), BrandingEditor::LogoLook::none);
    EXPECT_EQ(editor->logoStatus(), QStringLiteral("No logo — a placeholder is used"));
    EXPECT_EQ(editor->uploadButton()->text(), QStringLiteral("Upload"));
    EXPECT_FALSE(editor->logoResetButton()->isVisibleTo(editor));
    EXPECT_EQ(editor->languageBox()->currentData().toString(), QStringLiteral("fa"));
    QStringList items;
    for (int i = 0; i < editor->languageBox()->count(); ++i)
        items << editor->languageBox()->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Region default"), QStringLiteral("English"), QStringLiteral("Persian")}));
    emit editor->languageBox()->activated(0);
    editor->uploadButton()->click();
    editor->chooseButton()->click();
    editor->colourResetButton()->click();
    EXPECT_EQ(actions,
              (QStringList{QStringLiteral("language:"), QStringLiteral("upload"), QStringLiteral("choose"),
                           QStringLiteral("resetColour")}));

    values.logo = QStringLiteral("https://files.example/o/logo.png");
    editor->setValues(values);
    EXPECT_EQ(editor->logoLook(), BrandingEditor::LogoLook::picture);
    EXPECT_EQ(editor->logoImage()->storedUrl(), values.logo);
    EXPECT_EQ(editor->logoStatus(), QStringLiteral("Logo set"));
    EXPECT_EQ(editor->uploadButton()->text(), QStringLiteral("Replace"));
    EXPECT_TRUE(editor->logoResetButton()->isVisibleTo(editor));
    values.logoUploading = true;
    editor->setValues(values);
    EXPECT_EQ(editor->logoLook(), BrandingEditor::LogoLook::uploading);
    EXPECT_FALSE(editor->uploadButton()->isEnabled());

    values = {};
    values.canEdit = false;
    values.brandColour = QStringLiteral("#EC4899");
    values.logo = QStringLiteral("https://files.example/o/logo.png");
    editor->setValues(values);
    for (QPushButton *button : {editor->uploadButton(), editor->logoResetButton(), editor->chooseButton(),
                                editor->colourResetButton()})
        EXPECT_FALSE(button->isVisibleTo(editor)) << button->objectName().toStdString();
    EXPECT_FALSE(editor->languageBox()->isEnabled());
}

TEST(StatusColourEditor, EditsTheMapInPlaceAndResetsClearEveryEntry)
{
    test::PageHost host(QStringLiteral("en"), QSize(700, 500));
    QMap<QString, QString> colours{{QStringLiteral("confirmed"), QStringLiteral("#22C55E")},
                                   {QStringLiteral("retired_code"), QStringLiteral("#000000")}};
    int changes = 0;
    StatusColourEditor::Args args;
    args.help = [] { return QStringLiteral("help"); };
    args.codes = {QStringLiteral("scheduled"), QStringLiteral("confirmed")};
    args.label = [](const QString &code) { return code.toUpper(); };
    args.colour = [](const QMap<QString, QString> &map, const QString &code) {
        return colorFromHex(map.value(code)).value_or(QColor(0x11, 0x22, 0x33));
    };
    // the holder's part: the map changes and comes back
    args.onColour = [&](const QString &code, const std::optional<QString> &colour) {
        if (colour)
            colours.insert(code, *colour);
        else
            colours.remove(code);
        ++changes;
    };
    args.onResetAll = [&] {
        colours.clear();
        ++changes;
    };
    auto *editor = new StatusColourEditor(args, &host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(editor);
    host.show();

    editor->refresh(colours, false);
    for (const QString &code : args.codes) {
        EXPECT_FALSE(editor->swatch(code)->isEnabled());
        EXPECT_FALSE(editor->swatch(code)->showsPencil());
        EXPECT_FALSE(editor->rowReset(code)->isVisibleTo(editor));
    }
    EXPECT_FALSE(editor->resetAll()->isVisibleTo(editor));
    editor->swatch(QStringLiteral("confirmed"))->click();
    test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);

    editor->refresh(colours, true);
    EXPECT_EQ(colorToHex(editor->swatch(QStringLiteral("confirmed"))->colour()), QStringLiteral("#22C55E"));
    EXPECT_EQ(editor->swatch(QStringLiteral("scheduled"))->colour(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(editor->swatch(QStringLiteral("scheduled"))->accessibleName(), QStringLiteral("Color for SCHEDULED"));
    EXPECT_TRUE(editor->swatch(QStringLiteral("scheduled"))->showsPencil());
    EXPECT_TRUE(editor->rowReset(QStringLiteral("confirmed"))->isVisibleTo(editor));
    EXPECT_FALSE(editor->rowReset(QStringLiteral("scheduled"))->isVisibleTo(editor));
    EXPECT_TRUE(editor->resetAll()->isVisibleTo(editor));

    // a tap opens the dialog on the effective colour; the choice is written in upper case
    editor->swatch(QStringLiteral("scheduled"))->click();
    QWidget *panel = openedDialog(&host);
    ASSERT_NE(panel, nullptr);
    findNamed<PresetCircle>(panel, QStringLiteral("colourDialog:preset:11"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(colours.value(QStringLiteral("scheduled")), QStringLiteral("#10B981"));

    editor->rowReset(QStringLiteral("confirmed"))->click();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(colours.contains(QStringLiteral("confirmed")));
    editor->resetAll()->click();
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(colours.isEmpty()); // the entry of a code that is not among the statuses too
}

TEST(SettingsBrandCards, TheBookingLinkRowFollowsTheTypingAndCopies)
{
    BookingLink::setBaseAddress(QStringLiteral("https://book.example"));
    BrandWorld w;
    w.visible.removeAll(QStringLiteral("bookingLink"));
    test::ScopedPageHost host(signedIn(), QStringLiteral("en"), QSize(1000, 800));
    AdminClinicView *page = w.openIn(host);
    auto *row = findNamed<BookingLinkRow>(page, QStringLiteral("bookingLinkRow"));
    auto *share = findNamed<QPushButton>(page, QStringLiteral("booking:shareQr"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(share, nullptr);
    EXPECT_FALSE(row->isVisibleTo(page));
    page->cubit().setBookingOn(true);
    page->cubit().setSlugText(QStringLiteral("no"));
    EXPECT_FALSE(row->isVisibleTo(page));
    page->cubit().setSlugText(QStringLiteral(" Smile-Dental "));
    ASSERT_TRUE(row->isVisibleTo(page));
    EXPECT_EQ(row->link(), QStringLiteral("https://book.example/en/book?c=smile-dental"));
    EXPECT_FALSE(share->isVisibleTo(page)); // the booking link surface is not the member's
    // "&" doubled so that Qt shows it rather than take it for a shortcut mark
    EXPECT_EQ(share->text(), QStringLiteral("Share && print QR"));
    page->cubit().setBookingOn(false);
    EXPECT_FALSE(row->isVisibleTo(page));
    page->cubit().setBookingOn(true);

    row->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://book.example/en/book?c=smile-dental"));
    ASSERT_TRUE(test::waitUntil([&] { return noticeOn(&host) == QStringLiteral("Copied to clipboard"); }));
    AppNotice::current(&host)->close();
    ASSERT_TRUE(test::waitUntil([&] { return AppNotice::current(&host) == nullptr; }));

    // the page closes right after the copy: the link is copied, no notice follows
    QGuiApplication::clipboard()->clear();
    row->copyButton()->click();
    delete page;
    test::drainEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://book.example/en/book?c=smile-dental"));
    EXPECT_EQ(AppNotice::current(&host), nullptr);
    BookingLink::setBaseAddress(QString());
}

TEST(SettingsBrandCards, TheShareButtonNeedsTheSurfaceAndTheLinkCardsOpenTheirPages)
{
    BookingLink::setBaseAddress(QStringLiteral("https://book.example"));
    BrandWorld w;
    w.visible = {QStringLiteral("admin.services"), QStringLiteral("bookingLink")};
    test::ScopedPageHost host(signedIn(), QStringLiteral("fa"), QSize(1000, 800));
    host.record({QStringLiteral("ServicesFeesPage")});
    AdminClinicView *page = w.openIn(host);
    page->cubit().setBookingOn(true);
    page->cubit().setSlugText(QStringLiteral("smile-dental"));
    auto *row = findNamed<BookingLinkRow>(page, QStringLiteral("bookingLinkRow"));
    EXPECT_EQ(row->link(), QStringLiteral("https://book.example/fa/book?c=smile-dental"));
    EXPECT_TRUE(findNamed<QPushButton>(page, QStringLiteral("booking:shareQr"))->isVisibleTo(page));

    EXPECT_NE(page->card(QStringLiteral("servicesLink")), nullptr);
    for (const char *absent : {"insuranceLink", "formsLink", "devicesLink"})
        EXPECT_EQ(page->card(QString::fromLatin1(absent)), nullptr) << absent;
    auto *open = findNamed<QPushButton>(page->card(QStringLiteral("servicesLink")), QStringLiteral("linkCard:open"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("خدمات و تعرفه\u200Cها"));

    open->click();
    ASSERT_TRUE(host.settlesAt(QStringLiteral("/admin/services")));
    BookingLink::setBaseAddress(QString());
}

TEST(SettingsBrandCards, TheTextSizeStepShownIsTheNearestOne)
{
    BrandWorld w;
    test::ScopedPageHost host(signedIn(), QStringLiteral("en"), QSize(1000, 800));
    test::run(host.themeCubit().setTextScale(1.07));
    AdminClinicView *page = w.openIn(host);
    auto *chosen = findNamed<QAbstractButton>(page, QStringLiteral("textScale:1"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    for (const char *other : {"textScale:0.9", "textScale:1.15", "textScale:1.3"})
        EXPECT_FALSE(findNamed<QAbstractButton>(page, QString::fromLatin1(other))->isChecked()) << other;
}

TEST(SettingsBrandCards, TheLogoIsUploadedAsWhatItIsAndSavedOnlyWithThePage)
{
    BrandWorld w;
    test::ScopedPageHost host(signedIn(), QStringLiteral("en"), QSize(1000, 800));
    AdminClinicView *page = w.openIn(host);
    auto *editor = findNamed<BrandingEditor>(page, QStringLiteral("brandingEditor"));
    ASSERT_NE(editor, nullptr);

    // cancelled: nothing changes
    editor->uploadButton()->click();
    test::drainEvents();
    ASSERT_EQ(w.picker->requests.size(), 1);
    EXPECT_EQ(w.picker->requests.front().maxWidth, 512);
    EXPECT_EQ(w.picker->requests.front().quality, 90);
    EXPECT_TRUE(w.uploads.isEmpty());
    EXPECT_EQ(editor->logoLook(), BrandingEditor::LogoLook::none);

    // a PNG under a ".jpg" name goes up as ".png"
    w.picker->next = PickedPicture{QStringLiteral("logo.jpg"), test::filledPicture(QColor(0x22, 0xC5, 0x5E), QSize(64, 32))};
    editor->uploadButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !page->cubit().state().logoUploading && !page->cubit().state().logo.isEmpty(); }));
    ASSERT_EQ(w.uploads.size(), 1);
    EXPECT_EQ(w.uploads.front().second, QStringLiteral("png"));
    EXPECT_EQ(page->cubit().state().logo, QStringLiteral("https://files.example/o/logo-1.png"));
    EXPECT_EQ(editor->logoLook(), BrandingEditor::LogoLook::picture);
    EXPECT_TRUE(w.store->saves.isEmpty()); // not written before the page is saved

    // bytes that are no picture are refused and the former logo stays
    w.picker->next = PickedPicture{QStringLiteral("logo.png"), QByteArray("MZ\x90\x00 not a picture")};
    editor->uploadButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return w.notices.size() == 1; }));
    EXPECT_EQ(w.notices.front(), QStringLiteral("Couldn't upload the logo. Try again."));
    EXPECT_EQ(noticeOn(&host), QStringLiteral("Couldn't upload the logo. Try again."));
    EXPECT_EQ(w.uploads.size(), 1);
    EXPECT_EQ(page->cubit().state().logo, QStringLiteral("https://files.example/o/logo-1.png"));
    EXPECT_FALSE(page->cubit().state().logoUploading);

    // a failed upload too
    w.picker->next = PickedPicture{QStringLiteral("logo.png"), test::filledPicture(QColor(0x22, 0xC5, 0x5E), QSize(64, 32))};
    w.uploadAnswer = []() -> QString { throw AppException(QStringLiteral("R2 upload failed (503): busy")); };
    editor->uploadButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return w.notices.size() == 2; }));
    EXPECT_EQ(w.notices.back(), QStringLiteral("Couldn't upload the logo. Try again."));
    EXPECT_EQ(w.uploads.size(), 2);
    EXPECT_EQ(page->cubit().state().logo, QStringLiteral("https://files.example/o/logo-1.png"));

    test::run(page->save());
    ASSERT_EQ(w.store->saves.size(), 1);
    EXPECT_EQ(w.store->saves.front().first.logoUrl, QStringLiteral("https://files.example/o/logo-1.png"));
    EXPECT_EQ(w.store->saves.front().first.documentLogoUrl, QStringLiteral("https://files.example/o/logo-1.png"));
}

TEST(SettingsBrandCards, EditorsOffWithoutTheRightAndTheBrandColourComesFromThePresets)
{
    BrandWorld w;
    w.store->row->visitStatusColors = {{QStringLiteral("arrived"), QStringLiteral("#F97316")}};
    test::ScopedPageHost host(signedIn(), QStringLiteral("en"), QSize(1000, 800));
    w.canEdit = false;
    AdminClinicView *page = w.openIn(host);
    auto *editor = findNamed<BrandingEditor>(page, QStringLiteral("brandingEditor"));
    EXPECT_FALSE(editor->chooseButton()->isVisibleTo(editor));
    EXPECT_FALSE(editor->languageBox()->isEnabled());
    auto *flow = findNamed<StatusColourEditor>(page->card(QStringLiteral("flowBoardColors")), QString());
    ASSERT_NE(flow, nullptr);
    EXPECT_FALSE(flow->swatch(QStringLiteral("arrived"))->isEnabled());
    EXPECT_FALSE(flow->resetAll()->isVisibleTo(flow));
    EXPECT_EQ(colorToHex(flow->swatch(QStringLiteral("arrived"))->colour()), QStringLiteral("#F97316"));
    delete page;

    w.canEdit = true;
    page = w.openIn(host);
    editor = findNamed<BrandingEditor>(page, QStringLiteral("brandingEditor"));
    editor->chooseButton()->click();
    QWidget *panel = openedDialog(&host);
    ASSERT_NE(panel, nullptr);
    findNamed<PresetCircle>(panel, QStringLiteral("colourDialog:preset:5"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->cubit().state().brandColour == QStringLiteral("#EC4899"); }));
    EXPECT_EQ(colorToHex(editor->circleColour()), QStringLiteral("#EC4899"));
    emit editor->languageBox()->activated(0);
    test::run(page->save());
    ASSERT_EQ(w.store->saves.size(), 1);
    EXPECT_EQ(w.store->saves.front().first.brandColor, QStringLiteral("#EC4899"));
    EXPECT_EQ(w.store->saves.front().first.defaultLocale, std::nullopt); // "Region default"
}

namespace {

QByteArray toothLogo()
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x14, 0xB8, 0xA6));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(10, 10, 100, 100), 24, 24);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(35, 30, 50, 60));
    p.end();
    return test::encodedPicture(image);
}

} // namespace

TEST(SettingsBrandCards, LooksAsAUserSeesThem)
{
    BookingLink::setBaseAddress(QStringLiteral("https://book.example"));
    test::LoopbackPictureServer pictures(toothLogo());
    for (const char *language : {"en", "fa"})
        for (Brightness brightness : {Brightness::light, Brightness::dark}) {
            R2Image::clearCache();
            const QString look = QString::fromLatin1(language) + QLatin1Char('_')
                + (brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
            BrandWorld w;
            w.store->row->brandColor = QStringLiteral("#8B5CF6");
            w.store->row->visitStatusColors = {{QStringLiteral("arrived"), QStringLiteral("#F97316")}};
            w.store->row->publicBookingEnabled = true;
            w.store->row->publicBookingSlug = QStringLiteral("lotus-dental");
            w.uploadAnswer = [&pictures] { return pictures.url(QStringLiteral("logo.png")); };
            test::PageHost host(QString::fromLatin1(language), QSize(900, 900), brightness);
            AdminClinicView *page = w.openIn(host);
            auto *editor = findNamed<BrandingEditor>(page, QStringLiteral("brandingEditor"));
            QWidget *brand = page->card(QStringLiteral("branding"));
            QWidget *chart = page->card(QStringLiteral("chartColors"));
            QWidget *booking = page->card(QStringLiteral("onlineBooking"));

            // the hex text reads left to right in both languages
            auto *hex = findNamed<QLabel>(brand, QStringLiteral("brand:colourText"));
            EXPECT_EQ(hex->layoutDirection(), Qt::LeftToRight);
            EXPECT_EQ(hex->text(), QStringLiteral("#8B5CF6"));
            auto *link = findNamed<QLabel>(booking, QStringLiteral("bookingLink:text"));
            EXPECT_EQ(link->layoutDirection(), Qt::LeftToRight);
            // two columns of colours from 640 px on
            auto *existing = chart->findChild<QWidget *>(QStringLiteral("statusColour:EXISTING"));
            auto *planned = chart->findChild<QWidget *>(QStringLiteral("statusColour:PLANNED"));
            ASSERT_GE(chart->width(), 640);
            EXPECT_EQ(existing->y(), planned->y());
            if (QByteArray(language) == "fa") {
                EXPECT_GT(existing->x(), planned->x());
            } else {
                EXPECT_LT(existing->x(), planned->x());
            }

            test::renderToPng(brand, QStringLiteral("brand_card_no_logo_") + look, brand->size());
            // uploading: the upload waits on the clock
            w.picker->next = PickedPicture{QStringLiteral("logo.png"), toothLogo()};
            editor->uploadButton()->click();
            ASSERT_TRUE(test::waitUntil([&] { return page->cubit().state().logo == pictures.url(QStringLiteral("logo.png")); }));
            // (the fake upload answers at once; show the spinner state by the flag itself)
            BrandingEditor::Values uploading;
            uploading.canEdit = true;
            uploading.brandColour = page->cubit().state().brandColour;
            uploading.logoUploading = true;
            editor->setValues(uploading);
            test::renderToPng(brand, QStringLiteral("brand_card_uploading_") + look, brand->size());
            const AdminClinicState &now = page->cubit().state();
            editor->setValues(BrandingEditor::Values{now.canEdit, now.brandColour, now.defaultLanguage, now.logo,
                                                     now.logoUploading}); // back to the state
            ASSERT_TRUE(test::waitUntil([&] { return editor->logoImage()->look() == R2Image::Look::shown; }, 5000));
            test::renderToPng(brand, QStringLiteral("brand_card_logo_") + look, brand->size());
            test::renderToPng(chart, QStringLiteral("colour_card_chart_") + look, chart->size());
            QWidget *flow = page->card(QStringLiteral("flowBoardColors"));
            test::renderToPng(flow, QStringLiteral("colour_card_flow_") + look, flow->size());
            test::renderToPng(booking, QStringLiteral("booking_link_card_") + look, booking->size());
        }
    BookingLink::setBaseAddress(QString());
}
