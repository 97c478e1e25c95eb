#include "presentation/features/settings/widgets/data_account_cards.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/monitoring/crash_reporter.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/update/update_service.h"
#include "data/services/clinic_data_export.h"
#include "data/services/demo_seed_service.h"
#include "data/services/sample_data_service.h"
#include "domain/repositories/account_deletion_request_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/data_card_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

const QString kDataCardsTag = QStringLiteral("Settings");

MaterialIcon dataCardGlyph(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular};
}

// The card's body: its description first, then whatever the card adds.
using CardText = std::function<QString(const AppLocalizations &)>;

QVBoxLayout *dataCardBody(QWidget *body, Retranslation *texts, CardText description)
{
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    DirectedText *line = settingsHelpLine(QString(), &RudodazaColors::inkMuted, body);
    texts->add([line, description](const AppLocalizations &t) { line->setText(description(t)); });
    column->addWidget(line);
    return column;
}

// The card in the page's frame, filling the card widget.
void frameDataCard(QWidget *card, Retranslation *texts, const MaterialIcon &glyph, CardText title, QWidget *body,
                   std::optional<QColor> accent = std::nullopt)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new SettingsCard(glyph, QString(), body, accent, card);
    texts->add([frame, title](const AppLocalizations &t) { frame->setTitle(title(t)); });
    layout->addWidget(frame);
}

void pushDataRoute(const DataAccountServices &services, QWidget *context, const QString &location)
{
    if (services.push) {
        services.push(context, location);
        return;
    }
    fireAndForget(AppScope::of(context).router().push(location), kDataCardsTag, QStringLiteral("open ") + location);
}

QWidget *dialogTitle(const QString &text, QWidget *parent)
{
    auto *title = new DirectedText(text, parent, &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("dialog:title"));
    return title;
}

// A scroll area around the dialog's body, as tall as its content at the dialog's width, up to the limit; its
// ground is the dialog's.
class DialogBodyScroll : public QScrollArea {
public:
    DialogBodyScroll(QWidget *content, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("dialog:body"));
        setFrameShape(QFrame::NoFrame);
        // sized by hand to its height at the viewport's width: the layouts' least height would be taken at
        // the content's least width, where every line wraps
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        setWidget(content);
    }
    QSize sizeHint() const override
    {
        const int width = tokens::size::dialogWide - 2 * tokens::space::xxl;
        return QSize(width, std::min(contentHeight(width), tokens::size::dialog));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        const int width = viewport()->width();
        widget()->resize(width, contentHeight(width));
    }

private:
    int contentHeight(int width) const
    {
        QWidget *content = widget();
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
};

QScrollArea *dialogScroll(QWidget *content, QWidget *parent)
{
    return new DialogBodyScroll(content, parent);
}

} // namespace

QString appVersionLabel(const UpdateService *update)
{
    if (!update || !update->currentVersion() || update->currentVersion()->isEmpty())
        return QString();
    return QStringLiteral("v") + *update->currentVersion();
}

// --- crash reports ---

CrashReportsToggle::CrashReportsToggle(const DataAccountServices &services, QWidget *parent)
    : QWidget(parent), set_(services.setCrashReports)
{
    setObjectName(QStringLiteral("about:crashReports"));
    if (!set_)
        set_ = [](bool on) { return CrashReporter::setUserEnabled(on); };
    on_ = services.crashReportsOn ? services.crashReportsOn() : CrashReporter::userEnabled();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    row_ = new SwitchRow(QString(), QStringLiteral(" "), std::nullopt, this);
    (new Retranslation(this))->add([this](const AppLocalizations &t) {
        row_->title()->setText(t.settingsSendErrorReports());
        row_->subtitle()->setText(t.settingsCrashReportsLine());
    });
    row_->toggle()->setObjectName(QStringLiteral("about:crashReportsSwitch"));
    row_->toggle()->setChecked(on_);
    layout->addWidget(row_);
    connect(row_->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
        // the switch shows the choice at once; storing it and starting or stopping the client follow
        on_ = on;
        row_->toggle()->setChecked(on);
        fireAndForget(set_(on), kDataCardsTag, QStringLiteral("crash report choice"));
    });
}

// --- the question dialog ---

CardQuestionDialog::CardQuestionDialog(const QString &title, const QStringList &lines, const QString &confirmLabel,
                                       bool danger, QWidget *parent)
    : QWidget(parent), title_(title), lines_(lines)
{
    setObjectName(QStringLiteral("cardQuestion"));
    const auto l10n = AppLocalizations::of(parent);
    QVBoxLayout *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(dialogTitle(title, this));
    auto *content = new QWidget(this);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(tokens::space::xs);
    for (const QString &line : lines)
        body->addWidget(new DirectedText(line, content, &RudodazaText::body, &RudodazaColors::inkSoft));
    column->addWidget(dialogScroll(content, this));
    cancel_ = new TextButton(l10n->actionCancel(), this);
    cancel_->setObjectName(QStringLiteral("dialog:cancel"));
    confirm_ = new PrimaryButton(confirmLabel, this);
    confirm_->setObjectName(QStringLiteral("dialog:confirm"));
    if (danger)
        confirm_->setTone(PrimaryButton::Tone::danger);
    column->addLayout(dialogButtonRow(cancel_, confirm_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(confirm_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

void CardQuestionDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<bool> CardQuestionDialog::ask(QWidget *context, const QString &title, const QStringList &lines,
                                          const QString &confirmLabel, bool danger)
{
    auto *dialog = new CardQuestionDialog(title, lines, confirmLabel, danger, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

// --- the demo patient ---

DemoPatientCard::DemoPatientCard(DataAccountServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("demoCard"));
    auto *texts = new Retranslation(this);
    auto *body = new QWidget(this);
    QVBoxLayout *column = dataCardBody(body, texts, [](const AppLocalizations &t) { return t.demoCardDescription(); });
    auto *buttons = new QWidget(body);
    auto *wrap = new WrapLayout(buttons, tokens::space::xs, tokens::space::xs);
    add_ = new PrimaryButton(QString(), buttons, dataCardGlyph("person_add"));
    add_->setObjectName(QStringLiteral("demo:add"));
    add_->setTone(PrimaryButton::Tone::tonal);
    wrap->addWidget(add_);
    remove_ = new SecondaryButton(QString(), buttons, dataCardGlyph("delete"));
    remove_->setObjectName(QStringLiteral("demo:remove"));
    remove_->setDanger(true);
    wrap->addWidget(remove_);
    column->addWidget(buttons);
    texts->add([this](const AppLocalizations &t) {
        add_->setText(t.demoCardAdd());
        remove_->setText(t.demoCardRemove());
    });
    frameDataCard(this, texts, dataCardGlyph("person_add"), [](const AppLocalizations &t) { return t.demoCardTitle(); },
                  body);
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(seed(), kDataCardsTag, QStringLiteral("demo add")); });
    connect(remove_, &QPushButton::clicked, this,
            [this] { fireAndForget(remove(), kDataCardsTag, QStringLiteral("demo removal")); });
    render();
    fireAndForget(refresh(), kDataCardsTag, QStringLiteral("demo presence"));
}

void DemoPatientCard::render()
{
    add_->setBusy(busy_);
    const bool admin = services_.clinicAdmin && services_.clinicAdmin();
    remove_->setVisible(present_ && admin);
    remove_->setEnabled(!busy_);
}

QCoro::Task<> DemoPatientCard::refresh()
{
    QPointer<DemoPatientCard> self(this);
    bool present = false;
    if (auto demo = services_.demo) {
        try {
            auto asking = demo->demoPatientPresent();
            present = co_await std::move(asking);
        } catch (...) {
            present = false;
        }
    }
    if (!self)
        co_return;
    present_ = present;
    render();
}

QCoro::Task<> DemoPatientCard::seed()
{
    QPointer<DemoPatientCard> self(this);
    const auto l10n = AppLocalizations::of(this);
    const auto demo = services_.demo;
    const DataAccountServices services = services_;
    DemoPlannedVisit visit;
    try {
        if (!demo)
            throw StateError(QStringLiteral("no demo seed service"));
        visit = demo->plannedVisit();
    } catch (...) {
        showAppError(this, std::current_exception());
        co_return;
    }
    const QStringList lines{demoConfirmationText(*l10n, visit)};
    auto asking = CardQuestionDialog::ask(this, l10n->demoAddQuestion(), lines, l10n->demoCardAdd());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    busy_ = true;
    render();
    std::exception_ptr failure;
    std::optional<DemoSeedResult> seeded;
    try {
        auto seeding = demo->seedPelusan();
        seeded = co_await std::move(seeding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showAppError(this, failure);
    } else {
        QPointer<QWidget> window(this->window());
        const QString location = QStringLiteral("/patients/") + seeded->patientId;
        NoticeAction open;
        open.label = l10n->demoOpen();
        open.onPressed = [services, window, location] {
            if (window)
                pushDataRoute(services, window, location);
        };
        NoticeOptions options;
        options.action = open;
        showAppNotice(this, l10n->demoAdded(demoPatientName()), options);
    }
    busy_ = false;
    render();
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

QCoro::Task<> DemoPatientCard::remove()
{
    QPointer<DemoPatientCard> self(this);
    const auto l10n = AppLocalizations::of(this);
    const auto demo = services_.demo;
    const QStringList lines{l10n->demoRemoveBody()};
    auto asking = CardQuestionDialog::ask(this, l10n->demoCardRemove(), lines, l10n->demoCardRemove(), true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    busy_ = true;
    render();
    std::exception_ptr failure;
    bool stillPresent = false;
    try {
        if (!demo)
            throw StateError(QStringLiteral("no demo seed service"));
        auto removing = demo->removeDemoPatient();
        co_await std::move(removing);
        auto checking = demo->demoPatientPresent();
        stillPresent = co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showAppError(this, failure);
    else
        showAppNotice(this, stillPresent ? l10n->demoPartlyRemoved() : l10n->demoRemoved());
    busy_ = false;
    render();
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

// --- sample data ---

SampleDataCard::SampleDataCard(DataAccountServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("sampleCard"));
    auto *texts = new Retranslation(this);
    auto *body = new QWidget(this);
    QVBoxLayout *column =
        dataCardBody(body, texts, [](const AppLocalizations &t) { return t.sampleCardDescription(); });
    button_ = new SecondaryButton(QString(), body, dataCardGlyph("delete_sweep"));
    button_->setObjectName(QStringLiteral("sample:clear"));
    column->addWidget(button_, 0, Qt::AlignLeading);
    frameDataCard(this, texts, dataCardGlyph("cleaning_services"),
                  [](const AppLocalizations &t) { return t.sampleCardTitle(); }, body);
    // the button's count is worded again with the rest
    texts->add([this](const AppLocalizations &) {
        if (button_)
            render();
    });
    connect(button_, &QPushButton::clicked, this,
            [this] { fireAndForget(clear(), kDataCardsTag, QStringLiteral("sample clearing")); });
    render();
    fireAndForget(recount(), kDataCardsTag, QStringLiteral("sample count"));
}

void SampleDataCard::render()
{
    button_->setText(sampleButtonLabel(*AppLocalizations::of(this), count_));
    button_->setEnabled(count_ >= 1);
}

QCoro::Task<> SampleDataCard::recount()
{
    QPointer<SampleDataCard> self(this);
    int count = 0;
    if (auto samples = services_.samples) {
        try {
            auto counting = samples->sampleLedgerCount();
            count = co_await std::move(counting);
        } catch (...) {
            count = 0;
        }
    }
    if (!self)
        co_return;
    count_ = count;
    render();
}

QCoro::Task<> SampleDataCard::clear()
{
    QPointer<SampleDataCard> self(this);
    const auto l10n = AppLocalizations::of(this);
    const auto samples = services_.samples;
    const QStringList lines{l10n->sampleClearBody()};
    auto asking = CardQuestionDialog::ask(this, l10n->sampleCardTitle(), lines, l10n->actionDelete());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    std::exception_ptr failure;
    int removed = 0;
    try {
        if (!samples)
            throw StateError(QStringLiteral("no sample data service"));
        auto clearing = samples->clearSampleLedger();
        removed = co_await std::move(clearing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showAppError(this, failure);
    else
        showAppNotice(this, l10n->sampleRemoved(removed));
    auto counting = recount();
    co_await std::move(counting);
}

// --- the export ---

ExportDataCard::ExportDataCard(DataAccountServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("exportCard"));
    if (!services_.syncState)
        services_.syncState = [] { return ClinicDataExport::currentSyncState(); };
    auto *texts = new Retranslation(this);
    auto *body = new QWidget(this);
    QVBoxLayout *column =
        dataCardBody(body, texts, [](const AppLocalizations &t) { return t.exportCardDescription(); });
    button_ = new SecondaryButton(QString(), body, dataCardGlyph("download"), tokens::size::spinner);
    texts->add([this](const AppLocalizations &t) { button_->setText(t.exportCardButton()); });
    button_->setObjectName(QStringLiteral("export:run"));
    column->addWidget(button_, 0, Qt::AlignLeading);
    frameDataCard(this, texts, dataCardGlyph("download"), [](const AppLocalizations &t) { return t.exportCardTitle(); },
                  body);
    connect(button_, &QPushButton::clicked, this,
            [this] { fireAndForget(exportData(), kDataCardsTag, QStringLiteral("export")); });
}

QCoro::Task<bool> ExportDataCard::confirmStale()
{
    QPointer<ExportDataCard> self(this);
    const auto l10n = AppLocalizations::of(this);
    std::optional<ExportSyncState> state;
    try {
        auto reading = services_.syncState();
        state = co_await std::move(reading);
    } catch (...) {
        co_return true; // an unreadable state never blocks an export
    }
    if (!self)
        co_return false;
    const QStringList lines = staleCopyLines(*l10n, *state);
    if (lines.isEmpty())
        co_return true;
    auto asking = CardQuestionDialog::ask(this, l10n->exportStaleQuestion(), lines, l10n->exportAnyway());
    const bool agreed = co_await std::move(asking);
    co_return agreed && !self.isNull();
}

QCoro::Task<> ExportDataCard::exportData()
{
    if (busy_)
        co_return;
    QPointer<ExportDataCard> self(this);
    const auto l10n = AppLocalizations::of(this);
    const auto exporter = services_.exporter;
    auto checking = confirmStale();
    const bool agreed = co_await std::move(checking);
    if (!agreed || !self)
        co_return;
    busy_ = true;
    button_->setBusy(true);
    bool done = false;
    try {
        if (!exporter)
            throw StateError(QStringLiteral("no clinic export service"));
        auto presenting = exporter->present();
        co_await std::move(presenting);
        done = true;
    } catch (const std::exception &e) {
        AppLogger::warning(kDataCardsTag, QStringLiteral("export failed: ") + errorText(e));
    } catch (...) {
        AppLogger::warning(kDataCardsTag, QStringLiteral("export failed"));
    }
    if (!self)
        co_return;
    showAppNotice(this, done ? l10n->exportCardReady() : l10n->exportCardFailed());
    busy_ = false;
    button_->setBusy(false);
}

// --- the deletion dialog ---

DeleteAccountDialog::DeleteAccountDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deleteAccountDialog"));
    const auto l10n = AppLocalizations::of(parent);
    QVBoxLayout *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(dialogTitle(l10n->deleteAccountTitle(), this));

    auto *content = new QWidget(this);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(tokens::space::md);
    body->addWidget(new DirectedText(l10n->deleteAccountLead(), content, &RudodazaText::body, &RudodazaColors::inkSoft));
    body->addWidget(
        new DirectedText(l10n->deleteAccountExportFirst(), content, &RudodazaText::meta, &RudodazaColors::dangerDeep));

    AppTextField::Args reasonArgs;
    reasonArgs.name = QStringLiteral("deletionReason");
    reasonArgs.label = l10n->deleteAccountReason();
    reasonArgs.maxLines = 2;
    reason_ = new AppTextField(reasonArgs, content);
    body->addWidget(reason_);
    connect(reason_, &AppTextField::changed, this, [this](const QString &text) {
        // the reason reads in the direction of its own words
        if (const auto direction = ownTextDirection(text))
            reason_->editor()->setLayoutDirection(*direction);
        else
            reason_->editor()->unsetLayoutDirection();
    });

    AppTextField::Args contactArgs;
    contactArgs.name = QStringLiteral("deletionContact");
    contactArgs.label = l10n->deleteAccountContact();
    contactArgs.textDirection = Qt::LeftToRight;
    contactArgs.inputHints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    contact_ = new AppTextField(contactArgs, content);
    body->addWidget(contact_);

    AppTextField::Args confirmArgs;
    confirmArgs.name = QStringLiteral("deletionConfirm");
    confirmArgs.label = l10n->deleteAccountTypeWord(deletionWord(*l10n));
    confirm_ = new AppTextField(confirmArgs, content);
    body->addWidget(confirm_);
    column->addWidget(dialogScroll(content, this));

    cancel_ = new TextButton(l10n->actionCancel(), this);
    cancel_->setObjectName(QStringLiteral("dialog:cancel"));
    submit_ = new PrimaryButton(l10n->deleteAccountSubmit(), this);
    submit_->setObjectName(QStringLiteral("dialog:confirm"));
    submit_->setTone(PrimaryButton::Tone::danger);
    column->addLayout(dialogButtonRow(cancel_, submit_));

    connect(confirm_, &AppTextField::changed, this, [this] { evaluate(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
    connect(submit_, &QPushButton::clicked, this, [this] {
        if (!submit_->isEnabled())
            return;
        ModalLayer::of(this).close(this, QVariant(QStringList{reason_->text().trimmed(), contact_->text().trimmed()}));
    });
    evaluate();
    setFocusProxy(reason_->editor());
}

void DeleteAccountDialog::evaluate()
{
    submit_->setEnabled(deletionWordMatches(*AppLocalizations::of(this), confirm_->text()));
}

void DeleteAccountDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<std::optional<DeletionInput>> DeleteAccountDialog::ask(QWidget *context)
{
    auto *dialog = new DeleteAccountDialog(context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->isValid())
        co_return std::nullopt;
    const QStringList parts = result->toStringList();
    if (parts.size() != 2)
        co_return std::nullopt;
    co_return DeletionInput{parts.at(0), parts.at(1)};
}

// --- the account deletion card ---

DeleteAccountCard::DeleteAccountCard(DataAccountServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("deleteAccountCard"));
    auto *texts = new Retranslation(this);
    auto *body = new QWidget(this);
    QVBoxLayout *column =
        dataCardBody(body, texts, [](const AppLocalizations &t) { return t.deleteAccountDescription(); });

    spinner_ = new SpinnerView(tokens::size::spinnerLg, tokens::stroke::spinner, &RudodazaColors::brand, body);
    spinner_->setObjectName(QStringLiteral("deletion:loading"));
    column->addWidget(spinner_, 0, Qt::AlignLeading);

    request_ = new SecondaryButton(QString(), body, dataCardGlyph("delete_forever"));
    request_->setObjectName(QStringLiteral("deletion:request"));
    request_->setDanger(true);
    column->addWidget(request_, 0, Qt::AlignLeading);

    pending_ = new SettingsTintBox(&RudodazaColors::alertBg, &RudodazaColors::danger, tokens::radius::lg, body);
    pending_->setObjectName(QStringLiteral("deletion:pending"));
    auto *pendingColumn = new QVBoxLayout(pending_);
    pendingColumn->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md);
    pendingColumn->setSpacing(tokens::space::xs);
    auto *line = new QHBoxLayout;
    line->setSpacing(tokens::space::xs);
    line->addWidget(
        new IconView(dataCardGlyph("hourglass_top"), tokens::size::iconSm, &RudodazaColors::dangerDeep, pending_), 0,
        Qt::AlignTop);
    auto *pendingText = new DirectedText(QString(), pending_, &RudodazaText::meta, &RudodazaColors::dangerDeep);
    line->addWidget(pendingText, 1);
    pendingColumn->addLayout(line);
    withdraw_ = new TextButton(QString(), pending_);
    texts->add([this, pendingText](const AppLocalizations &t) {
        request_->setText(t.deleteAccountRequest());
        pendingText->setText(t.deleteAccountPending());
        withdraw_->setText(t.deleteAccountWithdraw());
    });
    withdraw_->setObjectName(QStringLiteral("deletion:withdraw"));
    pendingColumn->addWidget(withdraw_, 0, Qt::AlignLeading);
    column->addWidget(pending_);

    frameDataCard(this, texts, dataCardGlyph("no_accounts"),
                  [](const AppLocalizations &t) { return t.deleteAccountTitle(); }, body,
                  Theme::mc(parent ? parent : this).danger);
    connect(request_, &QPushButton::clicked, this,
            [this] { fireAndForget(requestDeletion(), kDataCardsTag, QStringLiteral("deletion request")); });
    connect(withdraw_, &QPushButton::clicked, this,
            [this] { fireAndForget(withdraw(), kDataCardsTag, QStringLiteral("deletion withdrawal")); });
    render();
    fireAndForget(reload(), kDataCardsTag, QStringLiteral("deletion request read"));
}

void DeleteAccountCard::render()
{
    spinner_->setVisible(loading_);
    request_->setVisible(!loading_ && !open_);
    pending_->setVisible(!loading_ && open_.has_value());
}

QCoro::Task<> DeleteAccountCard::reload()
{
    QPointer<DeleteAccountCard> self(this);
    std::optional<AccountDeletionRequest> open;
    if (auto deletions = services_.deletions) {
        try {
            auto reading = deletions->latestOpen();
            open = co_await std::move(reading);
        } catch (...) {
            open.reset();
        }
    }
    if (!self)
        co_return;
    open_ = open;
    loading_ = false;
    render();
}

QCoro::Task<> DeleteAccountCard::requestDeletion()
{
    QPointer<DeleteAccountCard> self(this);
    const auto l10n = AppLocalizations::of(this);
    auto asking = DeleteAccountDialog::ask(this);
    const std::optional<DeletionInput> input = co_await std::move(asking);
    if (!input || !self)
        co_return;
    const DataAccountServices services = services_;
    AccountDeletionRequest request;
    request.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.requestedBy = services.signedInUserId ? services.signedInUserId() : std::nullopt;
    request.reason = input->reason;
    request.contact = input->contact;
    request.status = QStringLiteral("pending");
    request.clinicName = services.clinicName ? services.clinicName() : QString();
    request.createdAt = (services.clock ? *services.clock : Clock::system()).now();
    const auto deletions = services.deletions;
    auto writing = writeThenReload(
        [deletions, request]() -> QCoro::Task<> {
            auto creating = deletions->create(request);
            co_await std::move(creating);
        },
        l10n->deleteAccountRequested());
    co_await std::move(writing);
}

QCoro::Task<> DeleteAccountCard::withdraw()
{
    if (!open_)
        co_return;
    const auto l10n = AppLocalizations::of(this);
    const QString id = open_->id;
    const auto deletions = services_.deletions;
    auto writing = writeThenReload(
        [deletions, id]() -> QCoro::Task<> {
            auto cancelling = deletions->cancel(id);
            co_await std::move(cancelling);
        },
        l10n->deleteAccountWithdrawn());
    co_await std::move(writing);
}

QCoro::Task<> DeleteAccountCard::writeThenReload(std::function<QCoro::Task<>()> write, QString done)
{
    QPointer<DeleteAccountCard> self(this);
    std::exception_ptr failure;
    try {
        if (!services_.deletions)
            throw StateError(QStringLiteral("no account deletion store"));
        auto writing = write();
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // the card keeps what it showed
        showAppError(this, failure);
        co_return;
    }
    showAppNotice(this, done);
    auto reloading = reload();
    co_await std::move(reloading);
}

} // namespace orvik
