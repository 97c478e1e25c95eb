#include "presentation/features/settings/admin_clinic_view.h"

#include "core/alerts/alert_kind.h"
#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "data/local/prefs/alert_prefs.h"
#include "domain/settings/settings_schema.h"
#include "l10n/alert_kind_name.h"
#include "l10n/app_localizations.h"
#include "presentation/features/admin/admin_shell_page.h"
#include "core/utils/color_hex.h"
#include "domain/use_cases/onboarding/booking_link.h"
#include "presentation/features/settings/rules/admin_clinic_rules.h"
#include "presentation/features/settings/rules/brand_rules.h"
#include "presentation/features/settings/rules/setting_texts.h"
#include "presentation/features/settings/rules/settings_entries.h"
#include "presentation/features/settings/widgets/brand_editors.h"
#include "presentation/features/settings/widgets/reminder_email_preview.h"
#include "presentation/features/settings/widgets/setting_field.h"
#include "presentation/features/settings/widgets/settings_card_bodies.h"
#include "presentation/features/settings/widgets/settings_card_parts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"
#include "presentation/shared/update/app_update_tile.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kScrollMs = 250;
constexpr int kArrivedNoticeMs = 8000;

MaterialIcon icon(const char *name, AppFonts::IconStyle style = AppFonts::IconStyle::regular)
{
    return MaterialIcon{QString::fromLatin1(name), style};
}

MaterialIcon outlined(const char *name)
{
    return icon(name, AppFonts::IconStyle::outlined);
}

MaterialIcon generatedIcon(const SettingSpec &spec)
{
    static const QHash<QString, MaterialIcon> icons{
        {QStringLiteral("workingDays"), outlined("calendar_month")},
        {QStringLiteral("toothNumbering"), icon("medical_information")},
        {QStringLiteral("focusCategories"), outlined("medical_services")},
        {QStringLiteral("mutedAlertKinds"), outlined("notifications")},
        {QStringLiteral("dailyProductionGoal"), icon("trending_up")},
        {QStringLiteral("overdueBalanceDays"), outlined("payments")},
        {QStringLiteral("doctorName"), icon("person")},
        {QStringLiteral("currencySymbol"), icon("attach_money")},
        {QStringLiteral("operatories"), outlined("chair")},
        {QStringLiteral("workingHours"), icon("text_fields")},
        {QStringLiteral("recallIntervalMonths"), icon("event_repeat")},
        {QStringLiteral("reminderLeadDays"), icon("alarm")},
        {QStringLiteral("inactiveAfterMonths"), icon("hourglass_bottom")},
        {QStringLiteral("defaultTimezone"), outlined("calendar_today")},
        {QStringLiteral("emailGreeting"), icon("mail_outline")},
        {QStringLiteral("emailSignOff"), icon("mail_outline")},
        {QStringLiteral("emailFooterNote"), icon("mail_outline")},
        {QStringLiteral("emailReplyTo"), icon("mail_outline")},
    };
    return icons.value(spec.key, icon("checklist"));
}

QString entryId(const SettingsEntry &entry)
{
    if (entry.generatedKey)
        return QStringLiteral("generated:") + *entry.generatedKey;
    switch (*entry.handMade) {
    case HandMadeEntry::alertNotifications: return QStringLiteral("alertNotifications");
    case HandMadeEntry::language: return QStringLiteral("language");
    case HandMadeEntry::appearance: return QStringLiteral("appearance");
    case HandMadeEntry::appVersion: return QStringLiteral("appVersion");
    case HandMadeEntry::mySchedule: return QStringLiteral("mySchedule");
    case HandMadeEntry::setupChecklist: return QStringLiteral("setupChecklist");
    case HandMadeEntry::emailPreview: return QStringLiteral("emailPreview");
    case HandMadeEntry::onlineBooking: return QStringLiteral("onlineBooking");
    case HandMadeEntry::branding: return QStringLiteral("branding");
    case HandMadeEntry::chartColours: return QStringLiteral("chartColors");
    case HandMadeEntry::flowBoardColours: return QStringLiteral("flowBoardColors");
    case HandMadeEntry::confirmationColours: return QStringLiteral("confirmationColors");
    case HandMadeEntry::servicesLink: return QStringLiteral("servicesLink");
    case HandMadeEntry::insuranceLink: return QStringLiteral("insuranceLink");
    case HandMadeEntry::formsLink: return QStringLiteral("formsLink");
    case HandMadeEntry::devicesLink: return QStringLiteral("devicesLink");
    case HandMadeEntry::demoPatient: return QStringLiteral("demoPatient");
    case HandMadeEntry::sampleData: return QStringLiteral("sampleData");
    case HandMadeEntry::exportData: return QStringLiteral("exportData");
    case HandMadeEntry::accountDeletion: return QStringLiteral("accountDeletion");
    case HandMadeEntry::about: return QStringLiteral("about");
    }
    return {};
}

} // namespace

// --- the save bar ---

SettingsSaveBar::SettingsSaveBar(std::function<void()> onSave, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings:saveBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::lg, tokens::space::md, tokens::space::lg, tokens::space::md);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(icon("edit"), tokens::size::iconSm, &RudodazaColors::inkMuted, this));
    auto *text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    Theme::styleText(text, &RudodazaText::body, &RudodazaColors::inkSoft);
    row->addWidget(text, 1);
    auto *save = new PrimaryButton(QString(), this);
    save->setObjectName(QStringLiteral("settings:save"));
    save->setMaterialIcon(icon("save"));
    connect(save, &QPushButton::clicked, this, [onSave] { onSave(); });
    row->addWidget(save);
    save_ = save;
    // the bar may sit in the shell's frame: it words itself wherever it is
    (new Retranslation(this))->add([text, save](const AppLocalizations &t) {
        text->setText(t.settingsUnsavedChanges());
        save->setText(t.settingsSave());
    });
}

void SettingsSaveBar::setSaving(bool saving)
{
    static_cast<PrimaryButton *>(save_)->setBusy(saving);
}

void SettingsSaveBar::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.fillRect(rect(), c.surface);
    p.fillRect(QRect(0, 0, width(), tokens::size::hairline), c.divider);
}

// --- the leave dialog ---

QCoro::Task<bool> LeaveWithoutSavingDialog::ask(QWidget *context)
{
    const auto l10n = AppLocalizations::of(context);
    auto *panel = new QWidget(context);
    panel->setObjectName(QStringLiteral("settings:leaveDialog"));
    panel->setFixedWidth(tokens::size::dialog);
    panel->setAutoFillBackground(true);
    QPalette ground = panel->palette();
    ground.setColor(QPalette::Window, Theme::mc(context).surface);
    panel->setPalette(ground);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::lg);
    layout->setSpacing(tokens::space::xl);
    auto *text = new DirectedText(l10n->settingsLeaveQuestion(), panel, &RudodazaText::body, &RudodazaColors::ink);
    layout->addWidget(text);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *keep = new TextButton(l10n->settingsKeepEditing(), panel);
    keep->setObjectName(QStringLiteral("settings:keepEditing"));
    auto *leave = new PrimaryButton(l10n->settingsLeaveWithoutSaving(), panel);
    leave->setObjectName(QStringLiteral("settings:leave"));
    actions->addWidget(keep);
    actions->addWidget(leave);
    layout->addLayout(actions);

    ModalLayer &layer = ModalLayer::of(context);
    QPointer<QWidget> guard(panel);
    QObject::connect(keep, &QPushButton::clicked, panel, [guard, &layer] {
        if (guard)
            layer.close(guard, QVariant(false));
    });
    QObject::connect(leave, &QPushButton::clicked, panel, [guard, &layer] {
        if (guard)
            layer.close(guard, QVariant(true));
    });
    auto shown = showModalPanel(context, panel);
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

// --- the page ---

AdminClinicView::AdminClinicView(AdminClinicActions services, DeviceSettingsServices device, QWidget *parent)
    : QWidget(parent), device_(std::move(device))
{
    setObjectName(QStringLiteral("AdminClinicView"));
    cubit_ = new AdminClinicCubit(std::move(services), this);
    texts_ = new Retranslation(this);
    stack_ = new QStackedLayout(this);
    loadingView_ = new QWidget(this);
    auto *centre = new QVBoxLayout(loadingView_);
    centre->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand, loadingView_), 0, Qt::AlignCenter);
    stack_->addWidget(loadingView_);

    connect(cubit_, &AdminClinicCubit::stateChanged, this, [this] { redraw(); });
    connect(cubit_, &AdminClinicCubit::boxesReset, this, [this] {
        for (SettingField *field : fields_)
            field->refreshBoxText();
    });
    connect(cubit_, &AdminClinicCubit::searchReset, this, [this] {
        if (search_)
            search_->setText(QString());
    });
    connect(cubit_, &AdminClinicCubit::notice, this, [this](const QString &text, SettingsNoticeTone tone) {
        NoticeOptions options;
        if (tone == SettingsNoticeTone::arrived) {
            options.backgroundColor = Theme::mc(this).danger;
            options.durationMs = kArrivedNoticeMs;
        }
        showAppNotice(this, text, options);
    });
    connect(cubit_, &AdminClinicCubit::failed, this, [this](std::exception_ptr error) { showAppError(this, error); });
    connect(cubit_, &AdminClinicCubit::refusedAt, this, [this](const QString &key) {
        // after the redraw has laid the card out
        QTimer::singleShot(0, this, [this, key] { scrollToCard(key); });
    });
    fireAndForget(cubit_->load(), QStringLiteral("Settings"), QStringLiteral("settings load"));
}

AdminClinicView::~AdminClinicView()
{
    // the bar may sit in the shell's frame: it goes with the page
    delete saveBar_.data();
}

QStringList AdminClinicView::shownCards() const
{
    QStringList shown;
    for (const QString &id : cardOrder_)
        if (cards_.value(id) && !cards_.value(id)->isHidden())
            shown << id;
    return shown;
}

void AdminClinicView::showEvent(QShowEvent *event)
{
    cubit_->refreshRights();
    QWidget::showEvent(event);
}

void AdminClinicView::renewReadOnlyNotice()
{
    // the kit's notice keeps the ink it was built with: a theme switch gets a new one in its place (a
    // language switch keeps the colours, and the notice)
    const QColor ink = Theme::mc(this).inkSoft;
    if (ink == noticeInk_)
        return;
    noticeInk_ = ink;
    auto *column = static_cast<QVBoxLayout *>(form_->layout());
    const int at = column->indexOf(readOnly_);
    if (at < 0)
        return;
    auto *fresh = new ReadOnlyNotice(AppLocalizations::of(this)->settingsReadOnly(), form_);
    fresh->setObjectName(QStringLiteral("settings:readOnly"));
    fresh->setVisible(readOnly_->isVisibleTo(form_));
    column->insertWidget(at, fresh);
    // a style sheet being set walks every widget: one deleted under it now would be visited after its end
    column->removeWidget(readOnly_);
    readOnly_->hide();
    readOnly_->deleteLater();
    readOnly_ = fresh;
}

void AdminClinicView::changeEvent(QEvent *event)
{
    // a language change words every text again where it stands (each part its own, as the event reaches
    // it): nothing is made again, so the scroll, the fields, the caret and the selection stay
    if (event->type() == QEvent::LanguageChange && built_) {
        cubit_->refreshDevice();
        redraw();
    }
    QWidget::changeEvent(event);
    // what the refreshers colour themselves (the brand card's accent, the e-mail preview's lines) is read again
    const QEvent::Type type = event->type();
    if (built_ && (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange)) {
        renewReadOnlyNotice();
        cubit_->refreshDevice();
        redraw();
    }
}

void AdminClinicView::buildContent()
{
    // built once: a language change words it again in place
    const auto l10n = AppLocalizations::of(this);

    page_ = new QWidget(this);
    auto *pageColumn = new QVBoxLayout(page_);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    scroll_ = new QScrollArea(page_);
    scroll_->setObjectName(QStringLiteral("settings:scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget(scroll_);
    form_ = new QWidget(outer);
    form_->setObjectName(QStringLiteral("settings:form"));
    new ContentWidth(outer, form_, ContentWidth::kLists);
    auto *formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::xxl);
    formColumn->setSpacing(tokens::space::lg);

    readOnly_ = new ReadOnlyNotice(l10n->settingsReadOnly(), form_);
    noticeInk_ = Theme::mc(this).inkSoft;
    texts_->add([this](const AppLocalizations &t) {
        // the kit's notice holds its one label
        if (auto *label = readOnly_->findChild<QLabel *>())
            label->setText(t.settingsReadOnly());
    });
    readOnly_->setObjectName(QStringLiteral("settings:readOnly"));
    formColumn->addWidget(readOnly_);

    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("settingsSearch");
    searchArgs.prefixIcon = icon("search");
    auto *clear = new QToolButton;
    clear->setObjectName(QStringLiteral("settings:searchClear"));
    clear->setAutoRaise(true);
    styleIcon(clear, icon("close"), &RudodazaColors::inkMuted, tokens::size::iconSm);
    searchArgs.suffix = clear;
    search_ = new AppTextField(searchArgs, form_);
    search_->setObjectName(QStringLiteral("settings:search"));
    texts_->add([this, clear](const AppLocalizations &t) {
        search_->setHint(t.settingsSearchHint());
        clear->setToolTip(t.settingsSearchClear().toHtmlEscaped());
    });
    search_->setText(cubit_->state().searchText);
    connect(search_, &AppTextField::changed, this, [this](const QString &text) {
        if (const auto direction = ownTextDirection(text))
            search_->editor()->setLayoutDirection(*direction);
        else
            search_->editor()->unsetLayoutDirection();
        cubit_->setSearchText(text);
    });
    connect(clear, &QToolButton::clicked, this, [this] {
        search_->setText(QString());
        cubit_->setSearchText(QString());
    });
    refreshers_ << [this, clear] { clear->setVisible(!cubit_->state().searchText.isEmpty()); };
    formColumn->addWidget(search_);
    formColumn->addWidget(sectionSwitcher());

    auto *cards = new QWidget(form_);
    cardsColumn_ = new QVBoxLayout(cards);
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    cardsColumn_->setSpacing(tokens::space::lg);
    const QList<SettingsEntry> entries = settingsEntries(*l10n, entryFacts());
    const auto &generatedCards = SettingsSchema::generatedCards();
    int generatedIndex = 0;
    for (const SettingsEntry &entry : entries) {
        QWidget *card = entry.generatedKey ? buildGeneratedCard(generatedCards.at(generatedIndex++))
                                           : buildHandMade(static_cast<int>(*entry.handMade));
        const QString id = entryId(entry);
        card->setObjectName(QStringLiteral("settings:card:") + id);
        card->setProperty("entrySection", static_cast<int>(entry.section));
        cards_.insert(id, card);
        cardOrder_ << id;
        cardsColumn_->addWidget(card);
    }
    formColumn->addWidget(cards);

    noResults_ = new QLabel(form_);
    noResults_->setObjectName(QStringLiteral("settings:noResults"));
    noResults_->setTextFormat(Qt::PlainText);
    noResults_->setAlignment(Qt::AlignCenter);
    noResults_->setWordWrap(true);
    Theme::styleText(noResults_, &RudodazaText::body, &RudodazaColors::inkMuted);
    formColumn->addWidget(noResults_);
    formColumn->addStretch(1);

    scroll_->setWidget(outer);
    pageColumn->addWidget(scroll_, 1);
    auto *ownBar = new QWidget(page_);
    ownBarArea_ = new QVBoxLayout(ownBar);
    ownBarArea_->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(ownBar);

    delete saveBar_.data();
    saveBar_ =
        new SettingsSaveBar([this] { fireAndForget(save(), QStringLiteral("Settings"), QStringLiteral("save")); }, this);
    saveBar_->hide();

    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
    built_ = true;
}

QWidget *AdminClinicView::buildGeneratedCard(const QList<SettingSpec> &specs)
{
    auto fieldFor = [this](const SettingSpec &spec, bool showLabel, QWidget *parent) {
        SettingField::Args args;
        args.spec = spec;
        args.value = [this, spec] { return spec.read(cubit_->state().editing); };
        args.enabled = [this] { return cubit_->state().canEdit; };
        args.showLabel = showLabel;
        if (cubit_->state().hasBox(spec.key)) {
            const QString key = spec.key;
            args.boxText = [this, key] { return cubit_->state().boxText(key); };
            args.onBoxText = [this, key](const QString &text) { cubit_->setBoxText(key, text); };
        }
        args.onChanged = [this, key = spec.key](const QVariant &value) { cubit_->setValue(key, value); };
        if (device_.currency) {
            const auto [symbol, after] = device_.currency();
            args.currencySymbol = symbol;
            args.currencyAfter = after;
        }
        args.deviceZone = device_.deviceZone;
        auto *field = new SettingField(std::move(args), parent);
        fields_ << field;
        return field;
    };

    const SettingSpec &first = specs.front();
    QWidget *body = nullptr;
    std::function<QString(const AppLocalizations &)> title;
    DirectedText *intro = nullptr;
    MaterialIcon cardIcon;
    if (specs.size() == 1) {
        title = [first](const AppLocalizations &t) { return settingLabel(t, first); };
        cardIcon = generatedIcon(first);
        body = fieldFor(first, false, this);
    } else {
        const QString group = first.card.value_or(QString());
        title = [group](const AppLocalizations &t) { return settingGroupLabel(t, group).title; };
        cardIcon = group == QStringLiteral("letterhead") ? icon("business")
            : group == QStringLiteral("dayHours")        ? outlined("schedule")
                                                         : icon("checklist");
        body = settingsColumn(this, tokens::space::md);
        intro = settingsHelpLine(QString(), &RudodazaColors::inkMuted, body);
        settingsColumnOf(body)->addWidget(intro);
        texts_->add([intro, group](const AppLocalizations &t) { intro->setText(settingGroupLabel(t, group).intro); });
        QList<const SettingSpec *> gridded;
        for (const SettingSpec &spec : specs)
            if (spec.kind != SettingKind::multilineText)
                gridded << &spec;
        if (!gridded.isEmpty()) {
            auto *grid = new QWidget(body);
            auto *layout = new AdaptiveFieldGrid(grid, tokens::size::fieldColumn, tokens::space::lg, tokens::space::lg);
            for (const SettingSpec *spec : gridded)
                layout->addWidget(fieldFor(*spec, true, grid));
            settingsColumnOf(body)->addWidget(grid);
        }
        for (const SettingSpec &spec : specs)
            if (spec.kind == SettingKind::multilineText)
                settingsColumnOf(body)->addWidget(fieldFor(spec, true, body));
        if (group == QStringLiteral("dayHours")) {
            auto *problem = new QWidget(body);
            problem->setObjectName(QStringLiteral("settings:hoursError"));
            auto *row = new QHBoxLayout(problem);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(tokens::space::xs);
            row->addWidget(
                new IconView(outlined("warning_amber"), tokens::size::iconSm, &RudodazaColors::dangerDeep, problem), 0,
                Qt::AlignTop);
            auto *text = new DirectedText(QString(), problem, &RudodazaText::meta, &RudodazaColors::dangerDeep);
            row->addWidget(text, 1);
            settingsColumnOf(body)->addWidget(problem);
            refreshers_ << [this, problem, text] {
                text->setText(cubit_->state().hoursProblem.value_or(QString()));
                problem->setVisible(cubit_->state().hoursProblem.has_value());
            };
        }
    }
    return titledCard(cardIcon, std::move(title), body);
}

QWidget *AdminClinicView::titledCard(const MaterialIcon &cardIcon, CardText title, QWidget *body)
{
    auto *card = new SettingsCard(cardIcon, QString(), body, std::nullopt, this);
    texts_->add([card, title = std::move(title)](const AppLocalizations &t) { card->setTitle(title(t)); });
    return card;
}

QWidget *AdminClinicView::bodyCard(const MaterialIcon &cardIcon, CardText title, SettingsCardBody *body)
{
    bodies_ << body;
    return titledCard(cardIcon, std::move(title), body);
}

QWidget *AdminClinicView::buildHandMade(int entry)
{
    AdminClinicCubit &cubit = *cubit_;
    switch (static_cast<HandMadeEntry>(entry)) {
    case HandMadeEntry::alertNotifications:
        return bodyCard(outlined("notifications"), [](const AppLocalizations &t) { return t.settingsNotifyTitle(); }, new AlertNotificationsBody(cubit, this));
    case HandMadeEntry::language:
        return bodyCard(icon("translate"), [](const AppLocalizations &t) { return t.settingsLanguageTitle(); }, new LanguageBody(cubit, this));
    case HandMadeEntry::appearance:
        return bodyCard(icon("contrast"), [](const AppLocalizations &t) { return t.settingsAppearanceTitle(); }, new AppearanceBody(cubit, this));
    case HandMadeEntry::appVersion:
        return bodyCard(icon("download"), [](const AppLocalizations &t) { return t.settingsAppVersionTitle(); }, new AppVersionBody(cubit, device_, this));
    case HandMadeEntry::mySchedule:
        return bodyCard(outlined("badge"), [](const AppLocalizations &t) { return t.settingsMyScheduleTitle(); }, new MyScheduleBody(cubit, this));
    case HandMadeEntry::setupChecklist:
        return bodyCard(icon("checklist"), [](const AppLocalizations &t) { return t.settingsFinishSetupTitle(); }, new ChecklistBody(cubit, this));
    case HandMadeEntry::emailPreview:
        return bodyCard(icon("mail_outline"), [](const AppLocalizations &t) { return t.settingsEmailPreviewTitle(); }, new EmailPreviewBody(cubit, this));
    case HandMadeEntry::onlineBooking:
        return bodyCard(icon("public"), [](const AppLocalizations &t) { return t.settingsBookingTitle(); },
                        new BookingBody(cubit, [this](const QString &route) { openRoute(route); }, this));
    case HandMadeEntry::branding: {
        auto *body = new BrandingBody(cubit, this);
        auto *card = static_cast<SettingsCard *>(bodyCard(outlined("brush"), [](const AppLocalizations &t) { return t.brandCardTitle(); }, body));
        QPointer<SettingsCard> target(card);
        body->setAccentTarget([target](const QColor &accent) {
            if (target)
                target->setAccent(accent);
        });
        return card;
    }
    case HandMadeEntry::chartColours:
        return bodyCard(outlined("palette"), [](const AppLocalizations &t) { return t.colourCardChartTitle(); },
                        new StatusColoursBody(cubit, StatusColourMap::tooth, this));
    case HandMadeEntry::flowBoardColours:
        return bodyCard(outlined("view_kanban"), [](const AppLocalizations &t) { return t.colourCardFlowTitle(); },
                        new StatusColoursBody(cubit, StatusColourMap::visit, this));
    case HandMadeEntry::confirmationColours:
        return bodyCard(outlined("mark_email_read"), [](const AppLocalizations &t) { return t.colourCardConfirmationTitle(); },
                        new StatusColoursBody(cubit, StatusColourMap::confirmation, this));
    case HandMadeEntry::servicesLink:
        return linkCard(HandMadeEntry::servicesLink, outlined("sell"), [](const AppLocalizations &t) { return t.settingsLinkServicesTitle(); },
                        [](const AppLocalizations &t) { return t.settingsLinkServicesHelp(); });
    case HandMadeEntry::insuranceLink:
        return linkCard(HandMadeEntry::insuranceLink, outlined("shield"), [](const AppLocalizations &t) { return t.settingsLinkInsuranceTitle(); },
                        [](const AppLocalizations &t) { return t.settingsLinkInsuranceHelp(); });
    case HandMadeEntry::formsLink:
        return linkCard(HandMadeEntry::formsLink, icon("assignment_add"), [](const AppLocalizations &t) { return t.settingsLinkFormsTitle(); },
                        [](const AppLocalizations &t) { return t.settingsLinkFormsHelp(); });
    case HandMadeEntry::devicesLink:
        return linkCard(HandMadeEntry::devicesLink, outlined("devices"), [](const AppLocalizations &t) { return t.settingsLinkDevicesTitle(); },
                        nullptr);
    case HandMadeEntry::demoPatient: return new DemoPatientCard(device_.data, this);
    case HandMadeEntry::sampleData: return new SampleDataCard(device_.data, this);
    case HandMadeEntry::exportData: return new ExportDataCard(device_.data, this);
    case HandMadeEntry::accountDeletion: return new DeleteAccountCard(device_.data, this);
    case HandMadeEntry::about:
        return bodyCard(icon("info_outline"), [](const AppLocalizations &t) { return t.settingsAboutTitle(); }, new AboutBody(cubit, device_, this));
    }
    return new QWidget(this);
}

QWidget *AdminClinicView::linkCard(HandMadeEntry entry, const MaterialIcon &cardIcon, CardText title, CardText help)
{
    const QString route = settingsLinkTarget(entry)->route;
    QWidget *body = linkCardBody(title, std::move(help), [this, route] { openRoute(route); }, this);
    return titledCard(cardIcon, std::move(title), body);
}

void AdminClinicView::openRoute(const QString &route)
{
    AppRouter *router = nullptr;
    try {
        router = &AppScope::of(this).router();
    } catch (...) {
        return;
    }
    fireAndForget(router->push(route), QStringLiteral("Settings"), QStringLiteral("open ") + route);
}

SettingsEntryFacts AdminClinicView::entryFacts() const
{
    SettingsEntryFacts facts;
    facts.hasActiveProviders = !cubit_->state().providers.isEmpty();
    facts.clinicAdmin = device_.data.clinicAdmin && device_.data.clinicAdmin();
    facts.canWriteSettings = cubit_->state().canEdit;
    facts.canDeleteAccount = device_.data.canDeleteAccount && device_.data.canDeleteAccount();
    facts.canSee = [cubit = cubit_](const QString &surface) { return cubit->canSee(surface); };
    return facts;
}

QWidget *AdminClinicView::sectionSwitcher()
{
    auto *box = new QWidget(form_);
    box->setObjectName(QStringLiteral("settings:sections"));
    auto *wrap = new WrapLayout(box, tokens::space::xs, tokens::space::xs);
    auto add = [this, box, wrap](const QString &name, std::optional<SettingSection> section) {
        auto *chip = new SettingsChip(QString(), false, box);
        texts_->add([chip, section](const AppLocalizations &t) {
            chip->setText(section ? settingSectionLabel(t, *section) : t.settingsAllSections());
        });
        chip->setObjectName(QStringLiteral("settingsSection:") + name);
        wrap->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, section] { cubit_->setSection(section); });
        sectionChips_.append({chip, section});
    };
    add(QStringLiteral("all"), std::nullopt);
    for (SettingSection section : settingSections())
        add(settingSectionName(section), section);
    return box;
}

void AdminClinicView::redraw()
{
    if (cubit_->state().loading) {
        stack_->setCurrentWidget(loadingView_);
        return;
    }
    if (cubit_->state().loadError) {
        if (errorView_) {
            stack_->removeWidget(errorView_);
            errorView_->deleteLater();
        }
        const auto l10n = AppLocalizations::of(this);
        errorView_ = new ErrorView(
            appErrorMessage(*l10n, cubit_->state().loadError),
            [this] { fireAndForget(cubit_->load(), QStringLiteral("Settings"), QStringLiteral("settings load")); },
            l10n->retry(), this);
        errorView_->setObjectName(QStringLiteral("settings:loadError"));
        stack_->addWidget(errorView_);
        stack_->setCurrentWidget(errorView_);
        return;
    }
    if (!built_)
        buildContent();
    stack_->setCurrentWidget(page_);
    const auto l10n = AppLocalizations::of(this);

    readOnly_->setVisible(!cubit_->state().canEdit);
    for (SettingField *field : fields_)
        field->refresh();
    for (const auto &refresh : refreshers_)
        refresh();
    for (SettingsCardBody *body : bodies_)
        body->render();
    for (const auto &[chip, section] : sectionChips_)
        chip->setChecked(section == cubit_->state().section);

    const QString query = normalizeSearchText(cubit_->state().searchText);
    int shown = 0;
    for (const SettingsEntry &entry : settingsEntries(*l10n, entryFacts())) {
        QWidget *card = cards_.value(entryId(entry));
        if (!card)
            continue;
        const bool visible = entryShown(entry, cubit_->state().section, query);
        card->setVisible(visible);
        shown += visible ? 1 : 0;
    }
    noResults_->setText(l10n->settingsNoResults(cubit_->state().searchText.trimmed()));
    noResults_->setVisible(shown == 0);
    // while saving the form takes neither input nor focus
    form_->setEnabled(!cubit_->state().saving);
    if (saveBar_)
        saveBar_->setSaving(cubit_->state().saving);
    storeBar();
}

void AdminClinicView::storeBar()
{
    const bool show = showsSaveBar(cubit_->state());
    if (AdminBottomBarSlot::maybeOf(this)) {
        // the shell shows it once this redraw is done, if the page is still there then
        QPointer<AdminClinicView> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, show] {
                if (!self)
                    return;
                if (AdminBarHolder *holder = AdminBottomBarSlot::maybeOf(self))
                    holder->setBar(show ? self->saveBar_.data() : nullptr);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!saveBar_)
        return;
    if (show && saveBar_->parentWidget() != ownBarArea_->parentWidget())
        ownBarArea_->addWidget(saveBar_);
    saveBar_->setVisible(show);
}

void AdminClinicView::scrollToCard(const QString &cardKey)
{
    QWidget *card = cards_.value(QStringLiteral("generated:") + cardKey);
    if (!card || card->isHidden() || !scroll_)
        return;
    if (QLayout *layout = scroll_->widget()->layout())
        layout->activate();
    const int top = card->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    const int target = std::max(0, top - scroll_->viewport()->height() / 10);
    auto *animation = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
    animation->setDuration(kScrollMs);
    animation->setEndValue(std::min(target, scroll_->verticalScrollBar()->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> AdminClinicView::save()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    auto saving = cubit_->save(AppLocalizations::of(this));
    co_await std::move(saving);
}

QCoro::Task<bool> AdminClinicView::confirmLeave()
{
    if (leaveApproved_ || !showsSaveBar(cubit_->state()))
        co_return true;
    QPointer<AdminClinicView> self(this);
    auto asking = LeaveWithoutSavingDialog::ask(this);
    const bool leave = co_await std::move(asking);
    if (!self)
        co_return leave;
    leaveApproved_ = leave;
    co_return leave;
}

} // namespace orvik
