#include "presentation/features/settings/widgets/settings_card_bodies.h"

#include "core/alerts/alert_kind.h"
#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/color_hex.h"
#include "core/utils/money.h"
#include "data/local/prefs/alert_prefs.h"
#include "domain/use_cases/onboarding/booking_link.h"
#include "l10n/alert_kind_name.h"
#include "l10n/app_localizations.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"
#include "presentation/features/settings/rules/brand_rules.h"
#include "presentation/features/settings/widgets/brand_editors.h"
#include "presentation/features/settings/widgets/reminder_email_preview.h"
#include "presentation/features/settings/widgets/settings_card_parts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/theme.h"
#include "presentation/shared/update/app_update_tile.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvik {

SettingsCardBody::SettingsCardBody(AdminClinicCubit &cubit, QWidget *parent)
    : QWidget(parent), cubit_(&cubit), texts_(new Retranslation(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void SettingsCardBody::render()
{
    for (const auto &refresh : refreshers_)
        refresh();
}

void SettingsCardBody::hold(QWidget *content)
{
    content->setParent(this);
    layout()->addWidget(content);
}

AlertNotificationsBody::AlertNotificationsBody(AdminClinicCubit &cubit, QWidget *parent)
    : SettingsCardBody(cubit, parent)
{
    QWidget *body = settingsColumn(this);
    auto *master = new SwitchRow(QString(), QString(), std::nullopt, body);
    master->toggle()->setObjectName(QStringLiteral("alerts:notify"));
    settingsColumnOf(body)->addWidget(master);
    QLabel *about = settingsCaption(QString(), body);
    settingsColumnOf(body)->addWidget(about);
    QList<std::pair<AlertKind, SwitchRow *>> kinds;
    for (AlertKind kind : allAlertKinds) {
        auto *row = new SwitchRow(QString(), QString(), std::nullopt, body);
        row->toggle()->setObjectName(QStringLiteral("alerts:notify:") + AlertPrefs::kindKey(kind));
        settingsColumnOf(body)->addWidget(row);
        kinds.append({kind, row});
    }
    texts_->add([master, about, kinds](const AppLocalizations &t) {
        master->title()->setText(t.settingsNotifySwitch());
        about->setText(t.settingsNotifyAbout());
        for (const auto &[kind, row] : kinds)
            row->title()->setText(alertKindName(t, kind));
    });
    connect(master->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
        fireAndForget(cubit_->setAlertsEnabled(on), QStringLiteral("Settings"),
                      QStringLiteral("alert notification switch"));
    });
    for (const auto &[kind, row] : kinds) {
        const AlertKind k = kind;
        connect(row->toggle(), &QAbstractButton::clicked, this, [this, k](bool on) {
            fireAndForget(cubit_->setAlertKindOn(k, on), QStringLiteral("Settings"), QStringLiteral("alert kind switch"));
        });
    }
    refreshers_ << [this, master, kinds] {
        const DeviceChoices &device = cubit_->state().device;
        QSignalBlocker quiet(master->toggle());
        master->toggle()->setChecked(device.alertsEnabled);
        for (const auto &[kind, row] : kinds) {
            QSignalBlocker quietKind(row->toggle());
            row->toggle()->setChecked(device.alertKindsOn.contains(kind));
            row->toggle()->setEnabled(device.alertsEnabled);
        }
    };
    hold(body);
}

LanguageBody::LanguageBody(AdminClinicCubit &cubit, QWidget *parent) : SettingsCardBody(cubit, parent)
{
    SettingsChoiceRow row = settingsChoiceRow(this, {QString(), QString()}, QStringLiteral("language:"),
                                              {QStringLiteral("en"), QStringLiteral("fa")});
    texts_->add([row](const AppLocalizations &t) {
        row.chips.at(0)->setText(t.settingOptionEnglish());
        row.chips.at(1)->setText(t.settingOptionPersian());
    });
    const QStringList codes{QStringLiteral("en"), QStringLiteral("fa")};
    for (int i = 0; i < row.chips.size(); ++i) {
        const QString code = codes.at(i);
        connect(row.chips.at(i), &QAbstractButton::clicked, this, [this, code] {
            fireAndForget(cubit_->chooseLanguage(code), QStringLiteral("Settings"), QStringLiteral("language"));
            redraw();
        });
    }
    refreshers_ << [this, row] {
        const QString chosen = cubit_->state().device.language;
        const bool fa = chosen.isEmpty() ? isPersian(*AppLocalizations::of(this)) : chosen == QLatin1String("fa");
        row.chips.at(0)->setChecked(!fa);
        row.chips.at(1)->setChecked(fa);
    };
    hold(row.box);
}

AppearanceBody::AppearanceBody(AdminClinicCubit &cubit, QWidget *parent) : SettingsCardBody(cubit, parent)
{
    QWidget *body = settingsColumn(this);
    QLabel *themeCaption = settingsCaption(QString(), body);
    settingsColumnOf(body)->addWidget(themeCaption);
    SettingsChoiceRow modes =
        settingsChoiceRow(body, {QString(), QString(), QString()}, QStringLiteral("theme:"),
                          {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")});
    settingsColumnOf(body)->addWidget(modes.box);
    const QList<ThemeMode> modeValues{ThemeMode::system, ThemeMode::light, ThemeMode::dark};
    for (int i = 0; i < modes.chips.size(); ++i) {
        const ThemeMode mode = modeValues.at(i);
        connect(modes.chips.at(i), &QAbstractButton::clicked, this, [this, mode] {
            fireAndForget(cubit_->chooseThemeMode(mode), QStringLiteral("Settings"), QStringLiteral("theme"));
            redraw();
        });
    }
    settingsColumnOf(body)->addSpacing(tokens::space::xs);
    QLabel *sizeCaption = settingsCaption(QString(), body);
    settingsColumnOf(body)->addWidget(sizeCaption);
    const QList<double> scales = textScaleSteps();
    QStringList scaleLabels;
    QStringList scaleKeys;
    for (double s : scales) {
        scaleLabels << QString();
        scaleKeys << QString::number(s);
    }
    SettingsChoiceRow sizes = settingsChoiceRow(body, scaleLabels, QStringLiteral("textScale:"), scaleKeys);
    settingsColumnOf(body)->addWidget(sizes.box);
    for (int i = 0; i < sizes.chips.size(); ++i) {
        const double scale = scales.at(i);
        connect(sizes.chips.at(i), &QAbstractButton::clicked, this, [this, scale] {
            fireAndForget(cubit_->chooseTextScale(scale), QStringLiteral("Settings"), QStringLiteral("text size"));
            redraw();
        });
    }
    // the subtitle is made now and worded with the rest
    auto *glass = new SwitchRow(QString(), QStringLiteral(" "), std::nullopt, body);
    texts_->add([themeCaption, modes, sizeCaption, sizes, scales, glass](const AppLocalizations &t) {
        themeCaption->setText(t.settingsTheme());
        modes.chips.at(0)->setText(t.settingsThemeSystem());
        modes.chips.at(1)->setText(t.settingsThemeLight());
        modes.chips.at(2)->setText(t.settingsThemeDark());
        sizeCaption->setText(t.settingsTextSize());
        for (int i = 0; i < sizes.chips.size(); ++i)
            sizes.chips.at(i)->setText(formatPercent(isPersian(t), scales.at(i)));
        glass->title()->setText(t.settingsReduceTransparency());
        glass->subtitle()->setText(t.settingsReduceTransparencyLine());
    });
    glass->toggle()->setObjectName(QStringLiteral("appearance:reduceTransparency"));
    settingsColumnOf(body)->addWidget(glass);
    connect(glass->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
        fireAndForget(cubit_->setReduceTransparency(on), QStringLiteral("Settings"), QStringLiteral("transparency"));
        redraw();
    });
    refreshers_ << [this, modes, sizes, glass, modeValues, scales] {
        const DisplaySettings &settings = cubit_->state().device.display;
        for (int i = 0; i < modes.chips.size(); ++i)
            modes.chips.at(i)->setChecked(modeValues.at(i) == settings.themeMode);
        const double shown = closestScale(settings.textScale);
        for (int i = 0; i < sizes.chips.size(); ++i)
            sizes.chips.at(i)->setChecked(scales.at(i) == shown);
        QSignalBlocker quiet(glass->toggle());
        glass->toggle()->setChecked(!settings.glassEnabled);
    };
    hold(body);
}

AppVersionBody::AppVersionBody(AdminClinicCubit &cubit, DeviceSettingsServices device, QWidget *parent)
    : SettingsCardBody(cubit, parent), device_(std::move(device))
{
    hold(new AppUpdateTile(device_.update, this));
}

MyScheduleBody::MyScheduleBody(AdminClinicCubit &cubit, QWidget *parent) : SettingsCardBody(cubit, parent)
{
    QWidget *body = settingsColumn(this, tokens::space::xxs);
    QLabel *caption = settingsCaption(QString(), body);
    settingsColumnOf(body)->addWidget(caption);
    auto *combo = new QComboBox(body);
    combo->setObjectName(QStringLiteral("mySchedule:provider"));
    combo->setItemDelegate(new DirectedItemDelegate(combo));
    combo->addItem(QString(), QString());
    for (const Provider &p : cubit_->state().providers)
        combo->addItem(p.displayName(), p.id);
    settingsColumnOf(body)->addWidget(combo);
    DirectedText *line = settingsHelpLine(QString(), &RudodazaColors::inkSoft, body);
    settingsColumnOf(body)->addWidget(line);
    texts_->add([caption, combo, line](const AppLocalizations &t) {
        caption->setText(t.settingsDefaultProvider());
        combo->setItemText(0, t.settingsAllProviders());
        line->setText(t.settingsDefaultProviderLine());
    });
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QString id = combo->itemData(index).toString();
        fireAndForget(cubit_->setDefaultProvider(id.isEmpty() ? std::nullopt : std::optional<QString>(id)),
                      QStringLiteral("Settings"), QStringLiteral("default provider"));
    });
    refreshers_ << [this, combo] {
        QSignalBlocker quiet(combo);
        const int index = combo->findData(cubit_->state().defaultProvider.value_or(QString()));
        combo->setCurrentIndex(index < 0 ? 0 : index);
        if (const auto direction = ownTextDirection(combo->currentText()))
            combo->setLayoutDirection(*direction);
        else
            combo->unsetLayoutDirection();
    };
    hold(body);
}

ChecklistBody::ChecklistBody(AdminClinicCubit &cubit, QWidget *parent) : SettingsCardBody(cubit, parent)
{
    auto *row = new SwitchRow(QString(), QString(), std::nullopt, this);
    texts_->add([row](const AppLocalizations &t) { row->title()->setText(t.settingsShowChecklist()); });
    row->toggle()->setObjectName(QStringLiteral("setupChecklist:show"));
    connect(row->toggle(), &QAbstractButton::clicked, this, [this](bool on) { cubit_->setChecklistShown(on); });
    refreshers_ << [this, row] {
        QSignalBlocker quiet(row->toggle());
        row->toggle()->setChecked(cubit_->state().device.checklistShown);
    };
    hold(row);
}

EmailPreviewBody::EmailPreviewBody(AdminClinicCubit &cubit, QWidget *parent) : SettingsCardBody(cubit, parent)
{
    auto *preview = new ReminderEmailPreview(this);
    refreshers_ << [this, preview] { preview->setCopy(cubit_->state().editing.reminderEmail); };
    hold(preview);
}

BookingBody::BookingBody(AdminClinicCubit &cubit, std::function<void(const QString &)> open, QWidget *parent)
    : SettingsCardBody(cubit, parent), openRoute_(std::move(open))
{
    QWidget *body = settingsColumn(this, tokens::space::md);
    DirectedText *description = settingsHelpLine(QString(), &RudodazaColors::inkMuted, body);
    settingsColumnOf(body)->addWidget(description);
    auto *enable = new SwitchRow(QString(), QString(), settingsIcon("toggle_on"), body);
    enable->toggle()->setObjectName(QStringLiteral("setting:publicBookingEnabled"));
    settingsColumnOf(body)->addWidget(enable);
    connect(enable->toggle(), &QAbstractButton::clicked, this, [this](bool on) { cubit_->setBookingOn(on); });

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("bookingSlug");
    // the label and the helper are there from the start, worded with the rest
    nameArgs.label = QStringLiteral(" ");
    nameArgs.helperText = QStringLiteral(" ");
    nameArgs.prefixIcon = settingsIcon("link");
    nameArgs.textDirection = Qt::LeftToRight;
    nameArgs.inputHints = Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    auto *name = new AppTextField(nameArgs, body);
    name->setObjectName(QStringLiteral("setting:publicBookingSlug"));
    name->setText(cubit_->state().slugText);
    settingsColumnOf(body)->addWidget(name);
    connect(name, &AppTextField::changed, this, [this](const QString &text) { cubit_->setSlugText(text); });
    connect(cubit_, &AdminClinicCubit::boxesReset, name, [this, name] {
        if (name->text() != cubit_->state().slugText)
            name->setText(cubit_->state().slugText);
    });
    auto *link = new BookingLinkRow(body);
    settingsColumnOf(body)->addWidget(link);
    auto *share = new TextButton(QString(), body, settingsIcon("qr_code_2"), tokens::size::iconSm);
    texts_->add([description, enable, name, share](const AppLocalizations &t) {
        description->setText(t.settingsBookingDescription());
        enable->title()->setText(t.settingsBookingEnable());
        name->setLabel(t.settingLabelPublicBookingSlug());
        name->setHelper(t.settingHelpPublicBookingSlug());
        share->setText(asButtonLabel(t.bookingLinkShareQr()));
    });
    share->setObjectName(QStringLiteral("booking:shareQr"));
    connect(share, &QPushButton::clicked, this, [this] { openRoute(QStringLiteral("/booking-link")); });
    settingsColumnOf(body)->addWidget(share, 0, Qt::AlignLeading);
    refreshers_ << [this, enable, name, link, share] {
        QSignalBlocker quiet(enable->toggle());
        enable->toggle()->setChecked(cubit_->state().bookingOn);
        enable->toggle()->setEnabled(cubit_->state().canEdit);
        name->setVisible(cubit_->state().bookingOn);
        name->setEnabled(cubit_->state().canEdit);
        // the preview follows the typing, in the language of the app
        const QString language = isPersian(*AppLocalizations::of(this)) ? QStringLiteral("fa") : QStringLiteral("en");
        const std::optional<QString> address =
            cubit_->state().bookingOn ? BookingLink::build(true, language, cubit_->state().slugText) : std::nullopt;
        link->setLink(address.value_or(QString()));
        link->setVisible(address.has_value());
        share->setVisible(address.has_value() && cubit_->canSee(QStringLiteral("bookingLink")));
    };
    hold(body);
}

AboutBody::AboutBody(AdminClinicCubit &cubit, DeviceSettingsServices device, QWidget *parent)
    : SettingsCardBody(cubit, parent), device_(std::move(device))
{
    QWidget *body = settingsColumn(this, tokens::space::xxs);
    auto *name = new QLabel(QStringLiteral("Orvik"), body);
    name->setObjectName(QStringLiteral("about:name"));
    name->setTextFormat(Qt::PlainText);
    Theme::styleText(name, &RudodazaText::body, &RudodazaColors::ink);
    settingsColumnOf(body)->addWidget(name);
    DirectedText *line = settingsHelpLine(QString(), &RudodazaColors::inkMuted, body);
    settingsColumnOf(body)->addWidget(line);
    texts_->add([line](const AppLocalizations &t) { line->setText(t.settingsAboutLine()); });
    settingsColumnOf(body)->addWidget(new CrashReportsToggle(device_.data, body));
    // the version as the update service knows it by now; only "Orvik" before
    refreshers_ <<
        [this, name] { name->setText((QStringLiteral("Orvik ") + appVersionLabel(device_.update.get())).trimmed()); };
    hold(body);
}

StatusColoursBody::StatusColoursBody(AdminClinicCubit &cubit, StatusColourMap which, QWidget *parent)
    : SettingsCardBody(cubit, parent)
{
    StatusColourEditor::Args args;
    args.help = [this] { return AppLocalizations::of(this)->colourCardHelp(); };
    args.onColour = [this, which](const QString &code, const std::optional<QString> &colour) {
        cubit_->setStatusColour(which, code, colour);
    };
    args.onResetAll = [this, which] { cubit_->resetStatusColours(which); };
    switch (which) {
    case StatusColourMap::tooth:
        args.codes = ToothStatusVisuals::statuses();
        args.label = [this](const QString &code) { return ToothStatusVisuals::label(*AppLocalizations::of(this), code); };
        args.colour = &ToothStatusVisuals::colorIn;
        break;
    case StatusColourMap::visit:
        args.codes = visitStatusCodes();
        args.label = [this](const QString &code) { return VisitStatusVisuals::label(*AppLocalizations::of(this), code); };
        args.colour = [this](const QMap<QString, QString> &colours, const QString &code) {
            return colorFromHex(colours.value(code)).value_or(VisitStatusVisuals::defaultColor(Theme::of(this), code));
        };
        break;
    case StatusColourMap::confirmation:
        args.codes = confirmationStatusCodes();
        args.label = [this](const QString &code) {
            return VisitStatusVisuals::confirmationLabel(*AppLocalizations::of(this), code);
        };
        args.colour = [this](const QMap<QString, QString> &colours, const QString &code) {
            return colorFromHex(colours.value(code))
                .value_or(VisitStatusVisuals::confirmationDefaultColor(Theme::of(this), code));
        };
        break;
    }
    auto *editor = new StatusColourEditor(std::move(args), this);
    refreshers_ << [this, editor, which] { editor->refresh(cubit_->state().colours(which), cubit_->state().canEdit); };
    hold(editor);
}

BrandingBody::BrandingBody(AdminClinicCubit &cubit, QWidget *parent) : SettingsCardBody(cubit, parent)
{
    BrandingEditor::Actions actions;
    actions.chooseColour = [this] {
        QPointer<BrandingBody> self(this);
        const std::optional<QColor> current = colorFromHex(cubit_->state().brandColour);
        fireAndForget(
            [](QPointer<BrandingBody> page, QColor from) -> QCoro::Task<> {
                auto asking = PresetColourDialog::ask(page, from);
                const std::optional<QColor> picked = co_await std::move(asking);
                if (page && picked)
                    page->cubit_->setBrandColour(colorToHex(*picked));
            }(self, current.value_or(Theme::mc(this).brand)),
            QStringLiteral("Settings"), QStringLiteral("brand colour"));
    };
    actions.resetColour = [this] { cubit_->setBrandColour(QString()); };
    actions.chooseLanguage = [this](const QString &code) { cubit_->setDefaultLanguage(code); };
    actions.uploadLogo = [this] {
        fireAndForget(cubit_->pickLogo(this, AppLocalizations::of(this)), QStringLiteral("Settings"),
                      QStringLiteral("logo"));
    };
    actions.removeLogo = [this] { cubit_->setLogo(QString()); };
    auto *editor = new BrandingEditor(std::move(actions), this);
    refreshers_ << [this, editor] {
        BrandingEditor::Values values;
        values.canEdit = cubit_->state().canEdit;
        values.brandColour = cubit_->state().brandColour;
        values.defaultLanguage = cubit_->state().defaultLanguage;
        values.logo = cubit_->state().logo;
        values.logoUploading = cubit_->state().logoUploading;
        editor->setValues(values);
        // the card previews the chosen colour
        if (accent_)
            accent_(colorFromHex(cubit_->state().brandColour).value_or(Theme::mc(this).brand));
    };
    hold(editor);
}

} // namespace orvik
