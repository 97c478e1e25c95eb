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

// Each item of the provider drop-down reads in the direction of its own name.
class DirectedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const auto direction = ownTextDirection(option->text))
            option->direction = *direction;
        option->displayAlignment = Qt::AlignLeading | Qt::AlignVCenter;
    }
};

// A row of chips of which one is chosen.
struct ChoiceRow {
    QWidget *box;
    QList<SettingsChip *> chips;
};

ChoiceRow choiceRow(QWidget *parent, const QStringList &labels, const QString &keyPrefix, const QStringList &values)
{
    auto *box = new QWidget(parent);
    auto *wrap = new WrapLayout(box, tokens::space::xs, tokens::space::xs);
    QList<SettingsChip *> chips;
    for (int i = 0; i < labels.size(); ++i) {
        auto *chip = new SettingsChip(labels.at(i), false, box);
        chip->setObjectName(keyPrefix + values.at(i));
        wrap->addWidget(chip);
        chips << chip;
    }
    return {box, chips};
}

QWidget *column(QWidget *parent, int spacing = tokens::space::xs)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

QVBoxLayout *columnOf(QWidget *box)
{
    return static_cast<QVBoxLayout *>(box->layout());
}

} // namespace

// --- the save bar ---

SettingsSaveBar::SettingsSaveBar(std::function<void()> onSave, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings:saveBar"));
    const auto l10n = AppLocalizations::of(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::lg, tokens::space::md, tokens::space::lg, tokens::space::md);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(icon("edit"), tokens::size::iconSm, &RudodazaColors::inkMuted, this));
    auto *text = new QLabel(l10n->settingsUnsavedChanges(), this);
    text->setTextFormat(Qt::PlainText);
    Theme::styleText(text, &RudodazaText::body, &RudodazaColors::inkSoft);
    row->addWidget(text, 1);
    auto *save = new PrimaryButton(l10n->settingsSave(), this);
    save->setObjectName(QStringLiteral("settings:save"));
    save->setMaterialIcon(icon("save"));
    connect(save, &QPushButton::clicked, this, [onSave] { onSave(); });
    row->addWidget(save);
    save_ = save;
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

QCoro::Task<bool> askLeaveWithoutSaving(QWidget *context)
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
    // the kit's notice keeps the ink it was built with: a theme switch gets a new one in its place
    auto *column = static_cast<QVBoxLayout *>(form_->layout());
    const int at = column->indexOf(readOnly_);
    if (at < 0)
        return;
    auto *fresh = new ReadOnlyNotice(AppLocalizations::of(this)->settingsReadOnly(), form_);
    fresh->setObjectName(QStringLiteral("settings:readOnly"));
    fresh->setVisible(readOnly_->isVisibleTo(form_));
    column->insertWidget(at, fresh);
    delete readOnly_;
    readOnly_ = fresh;
}

void AdminClinicView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && built_) {
        cubit_->refreshDevice();
        buildContent();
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
    if (page_) {
        stack_->removeWidget(page_);
        page_->deleteLater();
    }
    cards_.clear();
    cardOrder_.clear();
    fields_.clear();
    sectionChips_.clear();
    refreshers_.clear();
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
    readOnly_->setObjectName(QStringLiteral("settings:readOnly"));
    formColumn->addWidget(readOnly_);

    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("settingsSearch");
    searchArgs.hintText = l10n->settingsSearchHint();
    searchArgs.prefixIcon = icon("search");
    auto *clear = new QToolButton;
    clear->setObjectName(QStringLiteral("settings:searchClear"));
    clear->setAutoRaise(true);
    styleIcon(clear, icon("close"), &RudodazaColors::inkMuted, tokens::size::iconSm);
    clear->setToolTip(l10n->settingsSearchClear().toHtmlEscaped());
    searchArgs.suffix = clear;
    search_ = new AppTextField(searchArgs, form_);
    search_->setObjectName(QStringLiteral("settings:search"));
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
    const auto l10n = AppLocalizations::of(this);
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
    QString title;
    MaterialIcon cardIcon;
    if (specs.size() == 1) {
        title = settingLabel(*l10n, first);
        cardIcon = generatedIcon(first);
        body = fieldFor(first, false, this);
    } else {
        const QString group = first.card.value_or(QString());
        const SettingGroupTexts texts = settingGroupLabel(*l10n, group);
        title = texts.title;
        cardIcon = group == QStringLiteral("letterhead") ? icon("business")
            : group == QStringLiteral("dayHours")        ? outlined("schedule")
                                                         : icon("checklist");
        body = column(this, tokens::space::md);
        columnOf(body)->addWidget(settingsHelpLine(texts.intro, &RudodazaColors::inkMuted, body));
        QList<const SettingSpec *> gridded;
        for (const SettingSpec &spec : specs)
            if (spec.kind != SettingKind::multilineText)
                gridded << &spec;
        if (!gridded.isEmpty()) {
            auto *grid = new QWidget(body);
            auto *layout = new AdaptiveFieldGrid(grid, tokens::size::fieldColumn, tokens::space::lg, tokens::space::lg);
            for (const SettingSpec *spec : gridded)
                layout->addWidget(fieldFor(*spec, true, grid));
            columnOf(body)->addWidget(grid);
        }
        for (const SettingSpec &spec : specs)
            if (spec.kind == SettingKind::multilineText)
                columnOf(body)->addWidget(fieldFor(spec, true, body));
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
            columnOf(body)->addWidget(problem);
            refreshers_ << [this, problem, text] {
                text->setText(cubit_->state().hoursProblem.value_or(QString()));
                problem->setVisible(cubit_->state().hoursProblem.has_value());
            };
        }
    }
    return new SettingsCard(cardIcon, title, body, std::nullopt, this);
}

QWidget *AdminClinicView::buildHandMade(int entry)
{
    const auto l10n = AppLocalizations::of(this);
    switch (static_cast<HandMadeEntry>(entry)) {
    case HandMadeEntry::alertNotifications:
        return new SettingsCard(outlined("notifications"), l10n->settingsNotifyTitle(), alertNotificationBody(),
                                std::nullopt, this);
    case HandMadeEntry::language:
        return new SettingsCard(icon("translate"), l10n->settingsLanguageTitle(), languageBody(), std::nullopt, this);
    case HandMadeEntry::appearance:
        return new SettingsCard(icon("contrast"), l10n->settingsAppearanceTitle(), appearanceBody(), std::nullopt, this);
    case HandMadeEntry::appVersion:
        return new SettingsCard(icon("download"), l10n->settingsAppVersionTitle(), appVersionBody(), std::nullopt, this);
    case HandMadeEntry::mySchedule:
        return new SettingsCard(outlined("badge"), l10n->settingsMyScheduleTitle(), myScheduleBody(), std::nullopt, this);
    case HandMadeEntry::setupChecklist:
        return new SettingsCard(icon("checklist"), l10n->settingsFinishSetupTitle(), checklistBody(), std::nullopt, this);
    case HandMadeEntry::emailPreview:
        return new SettingsCard(icon("mail_outline"), l10n->settingsEmailPreviewTitle(), emailPreviewBody(),
                                std::nullopt, this);
    case HandMadeEntry::onlineBooking:
        return new SettingsCard(icon("public"), l10n->settingsBookingTitle(), bookingBody(), std::nullopt, this);
    case HandMadeEntry::branding: return brandingCard();
    case HandMadeEntry::chartColours:
        return new SettingsCard(outlined("palette"), l10n->colourCardChartTitle(),
                                statusColourBody(StatusColourMap::tooth), std::nullopt, this);
    case HandMadeEntry::flowBoardColours:
        return new SettingsCard(outlined("view_kanban"), l10n->colourCardFlowTitle(),
                                statusColourBody(StatusColourMap::visit), std::nullopt, this);
    case HandMadeEntry::confirmationColours:
        return new SettingsCard(outlined("mark_email_read"), l10n->colourCardConfirmationTitle(),
                                statusColourBody(StatusColourMap::confirmation), std::nullopt, this);
    case HandMadeEntry::servicesLink:
        return linkCard(HandMadeEntry::servicesLink, outlined("sell"), l10n->settingsLinkServicesTitle(),
                        l10n->settingsLinkServicesHelp());
    case HandMadeEntry::insuranceLink:
        return linkCard(HandMadeEntry::insuranceLink, outlined("shield"), l10n->settingsLinkInsuranceTitle(),
                        l10n->settingsLinkInsuranceHelp());
    case HandMadeEntry::formsLink:
        return linkCard(HandMadeEntry::formsLink, icon("assignment_add"), l10n->settingsLinkFormsTitle(),
                        l10n->settingsLinkFormsHelp());
    case HandMadeEntry::devicesLink:
        return linkCard(HandMadeEntry::devicesLink, outlined("devices"), l10n->settingsLinkDevicesTitle(),
                        std::nullopt);
    case HandMadeEntry::demoPatient: return new DemoPatientCard(device_.data, this);
    case HandMadeEntry::sampleData: return new SampleDataCard(device_.data, this);
    case HandMadeEntry::exportData: return new ExportDataCard(device_.data, this);
    case HandMadeEntry::accountDeletion: return new DeleteAccountCard(device_.data, this);
    case HandMadeEntry::about:
        return new SettingsCard(icon("info_outline"), l10n->settingsAboutTitle(), aboutBody(), std::nullopt, this);
    }
    return new QWidget(this);
}

QWidget *AdminClinicView::alertNotificationBody()
{
    const auto l10n = AppLocalizations::of(this);
    QWidget *body = column(this);
    auto *master = new SwitchRow(l10n->settingsNotifySwitch(), QString(), std::nullopt, body);
    master->toggle()->setObjectName(QStringLiteral("alerts:notify"));
    columnOf(body)->addWidget(master);
    columnOf(body)->addWidget(settingsCaption(l10n->settingsNotifyAbout(), body));
    QList<std::pair<AlertKind, SwitchRow *>> kinds;
    for (AlertKind kind : allAlertKinds) {
        auto *row = new SwitchRow(alertKindName(*l10n, kind), QString(), std::nullopt, body);
        row->toggle()->setObjectName(QStringLiteral("alerts:notify:") + AlertPrefs::kindKey(kind));
        columnOf(body)->addWidget(row);
        kinds.append({kind, row});
    }
    connect(master->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
        fireAndForget(cubit_->setAlertsEnabled(on), QStringLiteral("Settings"), QStringLiteral("alert notification switch"));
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
    return body;
}

QWidget *AdminClinicView::languageBody()
{
    const auto l10n = AppLocalizations::of(this);
    ChoiceRow row = choiceRow(this, {l10n->settingOptionEnglish(), l10n->settingOptionPersian()},
                              QStringLiteral("language:"), {QStringLiteral("en"), QStringLiteral("fa")});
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
    return row.box;
}

QWidget *AdminClinicView::appearanceBody()
{
    const auto l10n = AppLocalizations::of(this);
    QWidget *body = column(this);
    columnOf(body)->addWidget(settingsCaption(l10n->settingsTheme(), body));
    ChoiceRow modes =
        choiceRow(body, {l10n->settingsThemeSystem(), l10n->settingsThemeLight(), l10n->settingsThemeDark()},
                  QStringLiteral("theme:"), {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")});
    columnOf(body)->addWidget(modes.box);
    const QList<ThemeMode> modeValues{ThemeMode::system, ThemeMode::light, ThemeMode::dark};
    for (int i = 0; i < modes.chips.size(); ++i) {
        const ThemeMode mode = modeValues.at(i);
        connect(modes.chips.at(i), &QAbstractButton::clicked, this, [this, mode] {
            fireAndForget(cubit_->chooseThemeMode(mode), QStringLiteral("Settings"), QStringLiteral("theme"));
            redraw();
        });
    }
    columnOf(body)->addSpacing(tokens::space::xs);
    columnOf(body)->addWidget(settingsCaption(l10n->settingsTextSize(), body));
    const QList<double> scales = textScaleSteps();
    QStringList scaleLabels;
    QStringList scaleKeys;
    for (double s : scales) {
        scaleLabels << formatPercent(isPersian(*l10n), s);
        scaleKeys << QString::number(s);
    }
    ChoiceRow sizes = choiceRow(body, scaleLabels, QStringLiteral("textScale:"), scaleKeys);
    columnOf(body)->addWidget(sizes.box);
    for (int i = 0; i < sizes.chips.size(); ++i) {
        const double scale = scales.at(i);
        connect(sizes.chips.at(i), &QAbstractButton::clicked, this, [this, scale] {
            fireAndForget(cubit_->chooseTextScale(scale), QStringLiteral("Settings"), QStringLiteral("text size"));
            redraw();
        });
    }
    auto *glass =
        new SwitchRow(l10n->settingsReduceTransparency(), l10n->settingsReduceTransparencyLine(), std::nullopt, body);
    glass->toggle()->setObjectName(QStringLiteral("appearance:reduceTransparency"));
    columnOf(body)->addWidget(glass);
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
    return body;
}

QWidget *AdminClinicView::appVersionBody()
{
    return new AppUpdateTile(device_.update, this);
}

QWidget *AdminClinicView::myScheduleBody()
{
    const auto l10n = AppLocalizations::of(this);
    QWidget *body = column(this, tokens::space::xxs);
    columnOf(body)->addWidget(settingsCaption(l10n->settingsDefaultProvider(), body));
    auto *combo = new QComboBox(body);
    combo->setObjectName(QStringLiteral("mySchedule:provider"));
    combo->setItemDelegate(new DirectedItemDelegate(combo));
    combo->addItem(l10n->settingsAllProviders(), QString());
    for (const Provider &p : cubit_->state().providers)
        combo->addItem(p.displayName(), p.id);
    columnOf(body)->addWidget(combo);
    columnOf(body)->addWidget(settingsHelpLine(l10n->settingsDefaultProviderLine(), &RudodazaColors::inkSoft, body));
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
    return body;
}

QWidget *AdminClinicView::checklistBody()
{
    const auto l10n = AppLocalizations::of(this);
    auto *row = new SwitchRow(l10n->settingsShowChecklist(), QString(), std::nullopt, this);
    row->toggle()->setObjectName(QStringLiteral("setupChecklist:show"));
    connect(row->toggle(), &QAbstractButton::clicked, this, [this](bool on) { cubit_->setChecklistShown(on); });
    refreshers_ << [this, row] {
        QSignalBlocker quiet(row->toggle());
        row->toggle()->setChecked(cubit_->state().device.checklistShown);
    };
    return row;
}

QWidget *AdminClinicView::emailPreviewBody()
{
    auto *preview = new ReminderEmailPreview(this);
    refreshers_ << [this, preview] { preview->setCopy(cubit_->state().editing.reminderEmail); };
    return preview;
}

QWidget *AdminClinicView::bookingBody()
{
    const auto l10n = AppLocalizations::of(this);
    QWidget *body = column(this, tokens::space::md);
    columnOf(body)->addWidget(settingsHelpLine(l10n->settingsBookingDescription(), &RudodazaColors::inkMuted, body));
    auto *enable = new SwitchRow(l10n->settingsBookingEnable(), QString(), icon("toggle_on"), body);
    enable->toggle()->setObjectName(QStringLiteral("setting:publicBookingEnabled"));
    columnOf(body)->addWidget(enable);
    connect(enable->toggle(), &QAbstractButton::clicked, this, [this](bool on) { cubit_->setBookingOn(on); });

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("bookingSlug");
    nameArgs.label = l10n->settingLabelPublicBookingSlug();
    nameArgs.helperText = l10n->settingHelpPublicBookingSlug();
    nameArgs.prefixIcon = icon("link");
    nameArgs.textDirection = Qt::LeftToRight;
    nameArgs.inputHints = Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    auto *name = new AppTextField(nameArgs, body);
    name->setObjectName(QStringLiteral("setting:publicBookingSlug"));
    name->setText(cubit_->state().slugText);
    columnOf(body)->addWidget(name);
    connect(name, &AppTextField::changed, this, [this](const QString &text) { cubit_->setSlugText(text); });
    connect(cubit_, &AdminClinicCubit::boxesReset, name, [this, name] {
        if (name->text() != cubit_->state().slugText)
            name->setText(cubit_->state().slugText);
    });
    auto *link = new BookingLinkRow(body);
    columnOf(body)->addWidget(link);
    auto *share =
        new TextButton(asButtonLabel(l10n->bookingLinkShareQr()), body, icon("qr_code_2"), tokens::size::iconSm);
    share->setObjectName(QStringLiteral("booking:shareQr"));
    connect(share, &QPushButton::clicked, this, [this] { openRoute(QStringLiteral("/booking-link")); });
    columnOf(body)->addWidget(share, 0, Qt::AlignLeading);
    refreshers_ << [this, enable, name, link, share] {
        QSignalBlocker quiet(enable->toggle());
        enable->toggle()->setChecked(cubit_->state().bookingOn);
        enable->toggle()->setEnabled(cubit_->state().canEdit);
        name->setVisible(cubit_->state().bookingOn);
        name->setEnabled(cubit_->state().canEdit);
        // the preview follows the typing, in the language of the app
        const QString language = isPersian(*AppLocalizations::of(this)) ? QStringLiteral("fa")
                                                                                         : QStringLiteral("en");
        const std::optional<QString> address =
            cubit_->state().bookingOn ? BookingLink::build(true, language, cubit_->state().slugText) : std::nullopt;
        link->setLink(address.value_or(QString()));
        link->setVisible(address.has_value());
        share->setVisible(address.has_value() && cubit_->canSee(QStringLiteral("bookingLink")));
    };
    return body;
}

QWidget *AdminClinicView::brandingCard()
{
    BrandingEditor::Actions actions;
    actions.chooseColour = [this] {
        QPointer<AdminClinicView> self(this);
        const std::optional<QColor> current = colorFromHex(cubit_->state().brandColour);
        fireAndForget(
            [](QPointer<AdminClinicView> page, QColor from) -> QCoro::Task<> {
                auto asking = pickPresetColour(page, from);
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
    const auto l10n = AppLocalizations::of(this);
    auto *card = new SettingsCard(outlined("brush"), l10n->brandCardTitle(), editor, std::nullopt, this);
    refreshers_ << [this, editor, card] {
        BrandingEditor::Values values;
        values.canEdit = cubit_->state().canEdit;
        values.brandColour = cubit_->state().brandColour;
        values.defaultLanguage = cubit_->state().defaultLanguage;
        values.logo = cubit_->state().logo;
        values.logoUploading = cubit_->state().logoUploading;
        editor->setValues(values);
        // the card previews the chosen colour
        card->setAccent(colorFromHex(cubit_->state().brandColour).value_or(Theme::mc(this).brand));
    };
    return card;
}

QWidget *AdminClinicView::statusColourBody(StatusColourMap which)
{
    const auto l10n = AppLocalizations::of(this);
    StatusColourEditor::Args args;
    args.help = l10n->colourCardHelp();
    args.onColour = [this, which](const QString &code, const std::optional<QString> &colour) {
        cubit_->setStatusColour(which, code, colour);
    };
    args.onResetAll = [this, which] { cubit_->resetStatusColours(which); };
    switch (which) {
    case StatusColourMap::tooth:
        args.codes = toothStatusCodes();
        args.label = [this](const QString &code) { return toothStatusLabel(*AppLocalizations::of(this), code); };
        args.fallback = [](const QString &code) { return toothStatusDefaultColour(code); };
        break;
    case StatusColourMap::visit:
        args.codes = visitStatusCodes();
        args.label = [this](const QString &code) { return VisitStatusVisuals::label(*AppLocalizations::of(this), code); };
        args.fallback = [this](const QString &code) { return VisitStatusVisuals::defaultColor(Theme::of(this), code); };
        break;
    case StatusColourMap::confirmation:
        args.codes = confirmationStatusCodes();
        args.label = [this](const QString &code) {
            return VisitStatusVisuals::confirmationLabel(*AppLocalizations::of(this), code);
        };
        args.fallback = [this](const QString &code) {
            return VisitStatusVisuals::confirmationDefaultColor(Theme::of(this), code);
        };
        break;
    }
    auto *editor = new StatusColourEditor(std::move(args), this);
    refreshers_ << [this, editor, which] { editor->refresh(cubit_->state().colours(which), cubit_->state().canEdit); };
    return editor;
}

QWidget *AdminClinicView::linkCard(HandMadeEntry entry, const MaterialIcon &cardIcon, const QString &title,
                                   const std::optional<QString> &help)
{
    const QString route = settingsLinkTarget(entry)->route;
    QWidget *body = linkCardBody(title, help, [this, route] { openRoute(route); }, this);
    return new SettingsCard(cardIcon, title, body, std::nullopt, this);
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

QWidget *AdminClinicView::aboutBody()
{
    const auto l10n = AppLocalizations::of(this);
    QWidget *body = column(this, tokens::space::xxs);
    auto *name = new QLabel(QStringLiteral("Orvik"), body);
    name->setObjectName(QStringLiteral("about:name"));
    name->setTextFormat(Qt::PlainText);
    Theme::styleText(name, &RudodazaText::body, &RudodazaColors::ink);
    columnOf(body)->addWidget(name);
    columnOf(body)->addWidget(settingsHelpLine(l10n->settingsAboutLine(), &RudodazaColors::inkMuted, body));
    columnOf(body)->addWidget(new CrashReportsToggle(device_.data, body));
    // the version as the update service knows it by now; only "Orvik" before
    refreshers_ << [this, name] {
        name->setText((QStringLiteral("Orvik ") + appVersionLabel(device_.update.get())).trimmed());
    };
    return body;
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
    const auto l10n = AppLocalizations::of(this);
    auto *box = new QWidget(form_);
    box->setObjectName(QStringLiteral("settings:sections"));
    auto *wrap = new WrapLayout(box, tokens::space::xs, tokens::space::xs);
    auto add = [this, box, wrap](const QString &label, const QString &name, std::optional<SettingSection> section) {
        auto *chip = new SettingsChip(label, false, box);
        chip->setObjectName(QStringLiteral("settingsSection:") + name);
        wrap->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, section] { cubit_->setSection(section); });
        sectionChips_.append({chip, section});
    };
    add(l10n->settingsAllSections(), QStringLiteral("all"), std::nullopt);
    for (SettingSection section : settingSections())
        add(settingSectionLabel(*l10n, section), settingSectionName(section), section);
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
    auto asking = askLeaveWithoutSaving(this);
    const bool leave = co_await std::move(asking);
    if (!self)
        co_return leave;
    leaveApproved_ = leave;
    co_return leave;
}

} // namespace orvik
