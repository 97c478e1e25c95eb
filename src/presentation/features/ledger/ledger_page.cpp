#include "presentation/features/ledger/ledger_page.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/ledger_texts.h"
#include "domain/use_cases/billing/statement_totals.h"
#include "presentation/features/ledger/rules/ledger_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/ledger/widgets/ledger_confirm_dialog.h"
#include "presentation/features/ledger/widgets/ledger_entry_sheet.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

namespace {
const QString kPageTag = QStringLiteral("LedgerPage");
// The list with room at its end, so that the floating button covers no line.
class LedgerListView : public QListView {
public:
    explicit LedgerListView(QWidget *parent) : QListView(parent)
    {
        setViewportMargins(0, 0, 0, tokens::size::floatingClearance);
    }
};

enum Stack { stackLoading = 0, stackError = 1, stackContent = 2, stackNotFound = 3 };

void setInk(QLabel *label, const QColor &ink)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name(QColor::HexArgb)));
}

bool isNegativeAdjustment(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const InvalidLedgerEntry &invalid) {
        return invalid.problem() == LedgerEntryProblem::negativeAdjustment;
    } catch (...) {
        return false;
    }
}

bool isVoidNeedsAdmin(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LedgerVoidNeedsAdmin &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The empty state's title and message (its message label exists from a placeholder given at creation).
void setEmptyTexts(EmptyState *state, const QString &title, const QString &message)
{
    state->title()->setText(title);
    for (QLabel *label : state->findChildren<QLabel *>())
        if (label != state->title() && !label->text().isNull() && label->objectName() != QStringLiteral("illustration"))
            label->setText(message);
}

QString fullName(const Patient &patient)
{
    return (patient.firstName + QLatin1Char(' ') + patient.lastName).trimmed();
}
} // namespace

LedgerPage::LedgerPage(QString patientId, LedgerPageActions actions, QWidget *parent)
    : QWidget(parent), patientId_(std::move(patientId)), actions_(std::move(actions)), model_(nullptr)
{
    setObjectName(QStringLiteral("LedgerPage"));
    bloc_ = new LedgerBloc(actions_.ledger, this);
    build();
    retranslate();
    connect(bloc_, &LedgerBloc::stateChanged, this, [this] { render(); });
    QPointer<LedgerPage> self(this);
    if (actions_.watchPatient)
        patientWatch_ = actions_.watchPatient(patientId_).listen(
            [self](const std::optional<Patient> &patient) {
                if (!self)
                    return;
                self->patientDelivered_ = true;
                self->patientFailed_ = false;
                self->patient_ = patient;
                self->render();
            },
            [self](std::exception_ptr) {
                if (!self)
                    return;
                self->patientDelivered_ = true;
                self->patientFailed_ = true;
                self->render();
            });
    fireAndForget(readProviders(), kPageTag, QStringLiteral("providers read"));
    bloc_->add(LoadPatientLedger{patientId_});
    render();
}

LedgerPage::~LedgerPage()
{
    patientWatch_.cancel();
    bloc_->close();
}

bool LedgerPage::persian() const
{
    return LedgerTexts::of(this)->language() == MessageLanguage::fa;
}

QString LedgerPage::money(double amount) const
{
    return actions_.format.money ? actions_.format.money(persian(), amount) : QString::number(amount);
}

void LedgerPage::build()
{
    auto *pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);

    titleBox_ = new QWidget(this);
    auto *titleColumn = new QVBoxLayout(titleBox_);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    name_ = new DirectedText(QString(), titleBox_, &RudodazaText::heading);
    name_->setMaxLines(1);
    name_->setObjectName(QStringLiteral("ledger:patient"));
    caption_ = styledLabel(titleBox_, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted, false);
    titleColumn->addWidget(name_);
    titleColumn->addWidget(caption_);

    auto *backButton = new AsyncIconButton(
        MaterialIcon{QStringLiteral("arrow_back")},
        [this]() -> QCoro::Task<> {
            if (actions_.back) {
                auto going = actions_.back(this);
                co_await std::move(going);
            }
        },
        QString(), this);
    backButton->setObjectName(QStringLiteral("ledger:back"));
    back_ = backButton;

    takePayment_ = new PrimaryButton(QString(), this, MaterialIcon{QStringLiteral("payments")});
    takePayment_->setObjectName(QStringLiteral("ledger:takePayment"));
    takePayment_->hide();
    connect(takePayment_, &QPushButton::clicked, this, [this] {
        if (!actions_.takePayment)
            return;
        fireAndForget(
            [](QPointer<LedgerPage> self, LedgerPageActions actions, QString id) -> QCoro::Task<> {
                auto paying = actions.takePayment(self, id);
                co_await std::move(paying);
            }(QPointer<LedgerPage>(this), actions_, patientId_),
            kPageTag, QStringLiteral("take payment"));
    });

    auto *body = new QWidget(this);
    stack_ = new QStackedLayout(body);

    auto *loadingView = new QWidget(body);
    auto *loadingLayout = new QVBoxLayout(loadingView);
    loadingLayout->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand,
                                             loadingView),
                             0, Qt::AlignCenter);
    stack_->addWidget(loadingView);

    auto *errorView = new QWidget(body);
    auto *errorLayout = new QVBoxLayout(errorView);
    error_ = styledLabel(errorView, QString(), &RudodazaText::body, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("ledger:error"));
    error_->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(error_, 0, Qt::AlignCenter);
    stack_->addWidget(errorView);

    auto *contentView = new QWidget(body);
    auto *column = new QWidget(contentView);
    new AdaptiveContainer(contentView, column, tokens::size::formColumn,
                          QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, 0));
    auto *contentLayout = new QVBoxLayout(column);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(tokens::space::lg);

    band_ = new QWidget(column);
    band_->setObjectName(QStringLiteral("ledger:band"));
    auto *bandLayout = new QVBoxLayout(band_);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(tokens::space::md);
    // each figure a label over its amount; the figures wrap on a narrow window
    auto *figures = new QWidget(band_);
    auto *figureWrap = new WrapLayout(figures, tokens::space::xxl, tokens::space::md);
    auto figure = [&](QLabel *&label, QLabel *&value, StyleRole labelStyle, InkRole labelInk, StyleRole valueStyle,
                      const QString &name) {
        auto *block = new QWidget(figures);
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(tokens::space::xxs);
        label = styledLabel(block, QString(), labelStyle, labelInk, false);
        value = styledLabel(block, QString(), valueStyle, &RudodazaColors::ink, false);
        value->setObjectName(name);
        blockColumn->addWidget(label);
        blockColumn->addWidget(value);
        figureWrap->addWidget(block);
        return block;
    };
    figure(balanceLabel_, balance_, &RudodazaText::label, &RudodazaColors::inkSoft, &RudodazaText::headline,
           QStringLiteral("ledger:balance"));
    awaitingBlock_ = figure(awaitingLabel_, awaiting_, &RudodazaText::label, &RudodazaColors::inkMuted,
                            &RudodazaText::headline, QStringLiteral("ledger:awaiting"));
    dueBlock_ = figure(dueLabel_, due_, &RudodazaText::labelStrong, &RudodazaColors::ink, &RudodazaText::headline,
                       QStringLiteral("ledger:due"));
    bandLayout->addWidget(figures);

    auto *buttons = new QWidget(band_);
    auto *wrap = new WrapLayout(buttons, tokens::space::xs, tokens::space::xs);
    add_ = new SecondaryButton(QString(), buttons, MaterialIcon{QStringLiteral("add")});
    add_->setObjectName(QStringLiteral("ledger:add"));
    statement_ = new SecondaryButton(QString(), buttons, MaterialIcon{QStringLiteral("picture_as_pdf")});
    statement_->setObjectName(QStringLiteral("ledger:statement"));
    requests_ = new SecondaryButton(QString(), buttons, MaterialIcon{QStringLiteral("request_quote")});
    requests_->setObjectName(QStringLiteral("ledger:requests"));
    claimsButton_ = new SecondaryButton(QString(), buttons, MaterialIcon{QStringLiteral("receipt_long")});
    claimsButton_->setObjectName(QStringLiteral("ledger:claims"));
    for (QWidget *b : {static_cast<QWidget *>(add_), static_cast<QWidget *>(statement_),
                       static_cast<QWidget *>(requests_), static_cast<QWidget *>(claimsButton_)})
        wrap->addWidget(b);
    bandLayout->addWidget(buttons);
    contentLayout->addWidget(band_);

    connect(add_, &QPushButton::clicked, this, [this] { fireAndForget(addEntry(), kPageTag, QStringLiteral("add entry")); });
    connect(statement_, &QPushButton::clicked, this,
            [this] { fireAndForget(exportStatement(), kPageTag, QStringLiteral("running the async action")); });
    connect(requests_, &QPushButton::clicked, this, [this] {
        if (actions_.open)
            fireAndForget(actions_.open(this, QStringLiteral("/patients/%1/payment-requests").arg(patientId_)),
                          kPageTag, QStringLiteral("payment requests"));
    });
    connect(claimsButton_, &QPushButton::clicked, this,
            [this] { fireAndForget(openClaims(), kPageTag, QStringLiteral("claims")); });

    auto *lists = new QWidget(column);
    auto *listStack = new QStackedLayout(lists);
    list_ = new LedgerListView(lists);
    list_->setObjectName(QStringLiteral("ledger:list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setModel(&model_);
    list_->setItemDelegate(new LedgerTileDelegate(list_));
    model_.setParent(list_);
    QPointer<LedgerBloc> bloc(bloc_);
    model_.setFetchMore([bloc] {
        if (bloc)
            bloc->add(FetchMoreLedgerLines{});
    });
    connect(list_, &QListView::activated, this, [this](const QModelIndex &index) {
        fireAndForget(openEntry(index.data(LedgerListModel::IdRole).toString()), kPageTag, QStringLiteral("open entry"));
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
        fireAndForget(openEntry(index.data(LedgerListModel::IdRole).toString()), kPageTag, QStringLiteral("open entry"));
    });
    listStack->addWidget(list_);
    EmptyState::Args emptyArgs;
    emptyArgs.illustration = new AppIllustration(AppIllustrationKind::ledger, tokens::size::emptyIllustration);
    emptyArgs.title = QStringLiteral(" ");
    emptyArgs.message = QStringLiteral(" ");
    empty_ = new EmptyState(emptyArgs, lists);
    empty_->setObjectName(QStringLiteral("ledger:empty"));
    listStack->addWidget(empty_);
    listEmpty_ = lists;
    contentLayout->addWidget(lists, 1);
    stack_->addWidget(contentView);

    EmptyState::Args notFoundArgs;
    notFoundArgs.icon = MaterialIcon{QStringLiteral("person_off")};
    notFoundArgs.title = QStringLiteral(" ");
    notFoundArgs.message = QStringLiteral(" ");
    notFound_ = new EmptyState(notFoundArgs, body);
    notFound_->setObjectName(QStringLiteral("ledger:notFound"));
    stack_->addWidget(notFound_);

    RudodazaDetailScaffold::Args frame;
    frame.titleWidget = titleBox_;
    frame.leading = back_;
    frame.body = body;
    frame.floatingAction = takePayment_;
    frame_ = new RudodazaDetailScaffold(frame, this);
    pageColumn->addWidget(frame_);
    setFocusProxy(list_);
}

void LedgerPage::retranslate()
{
    const auto l10n = LedgerTexts::of(this);
    caption_->setText(l10n->ledgerTitle());
    takePayment_->setText(l10n->ledgerTakePayment());
    add_->setText(l10n->ledgerAddEntry());
    statement_->setText(l10n->ledgerStatement());
    requests_->setText(l10n->ledgerPaymentRequests());
    claimsButton_->setText(l10n->ledgerInsuranceClaims());
    awaitingLabel_->setText(l10n->ledgerAwaitingInsurance());
    dueLabel_->setText(l10n->ledgerBalanceDue());
    setEmptyTexts(empty_, l10n->ledgerEmptyTitle(), l10n->ledgerEmptyMessage());
    setEmptyTexts(notFound_, l10n->ledgerPatientNotFound(), l10n->ledgerPatientNotFoundMessage());
    back_->setAccessibleName(l10n->ledgerBack());
    back_->setToolTip(l10n->ledgerBack().toHtmlEscaped());
    list_->setAccessibleName(l10n->ledgerTitle());
    model_.setFormat([this](double amount) { return money(amount); },
                     [this](const QDate &day) { return AppDate::formatFor(day, persian()); });
    render();
}

QString LedgerPage::title() const
{
    return patient_ ? name_->text() : caption_->text();
}

QWidget *LedgerPage::takePaymentButton() const
{
    return takePayment_;
}

int LedgerPage::shownView() const
{
    switch (stack_->currentIndex()) {
    case stackLoading: return loading;
    case stackError: return error;
    case stackNotFound: return notFound;
    default: return model_.rowCount() == 0 ? empty : content;
    }
}

QString LedgerPage::errorText() const
{
    return error_->text();
}

QList<QPair<QString, QString>> LedgerPage::bandLines() const
{
    QList<QPair<QString, QString>> lines{{balanceLabel_->text(), balance_->text()}};
    if (!awaitingBlock_->isHidden())
        lines.append({awaitingLabel_->text(), awaiting_->text()});
    if (!dueBlock_->isHidden())
        lines.append({dueLabel_->text(), due_->text()});
    return lines;
}

void LedgerPage::render()
{
    const auto l10n = LedgerTexts::of(this);
    const RudodazaColors &colours = Theme::mc(this);
    const bool known = patient_.has_value();
    const bool missing = patientDelivered_ && !patientFailed_ && !known;

    // the title: the patient's name above the caption, or the caption alone
    name_->setVisible(known);
    if (known)
        name_->setText(fullName(*patient_));
    takePayment_->setVisible(patientDelivered_ && !missing);
    statement_->setVisible(known);
    requests_->setVisible(!actions_.canSeeAnyScope || actions_.canSeeAnyScope(QStringLiteral("patients.paymentRequests")));
    claimsButton_->setVisible(!actions_.canSeeAnyScope || actions_.canSeeAnyScope(QStringLiteral("patients.claims")));

    if (missing) {
        stack_->setCurrentIndex(stackNotFound);
        return;
    }
    const LedgerState &state = bloc_->state();
    if (const auto *failure = std::get_if<LedgerError>(&state)) {
        error_->setText(appErrorMessage(*KitTexts::of(this), failure->error));
        stack_->setCurrentIndex(stackError);
        wasLoaded_ = false;
        return;
    }
    const LedgerLoaded *loaded = bloc_->loaded();
    if (!loaded) {
        stack_->setCurrentIndex(stackLoading);
        wasLoaded_ = false;
        return;
    }
    stack_->setCurrentIndex(stackContent);

    const LedgerBand band =
        ledgerBand(loaded->balance, StatementTotals::awaitingInsuranceOf(claims_, patientId_));
    balanceLabel_->setText(band.credit ? l10n->ledgerCreditBalance() : l10n->ledgerTotalBalance());
    balance_->setText(money(band.shown));
    setInk(balance_, band.owed ? colours.danger : colours.brandDeep);
    awaitingBlock_->setVisible(band.awaiting.has_value());
    if (band.awaiting)
        awaiting_->setText(money(*band.awaiting));
    dueBlock_->setVisible(band.due.has_value());
    if (band.due) {
        due_->setText(money(*band.due));
        setInk(due_, *band.due > 0 ? colours.danger : colours.ink);
    }

    QList<LedgerRow> rows;
    rows.reserve(loaded->snapshot.lines.size());
    for (const LedgerEntry &entry : loaded->snapshot.lines)
        rows.append({entry, loaded->snapshot.reversed(entry.id)});
    model_.setLines(rows, loaded->snapshot.more);
    auto *listStack = static_cast<QStackedLayout *>(listEmpty_->layout());
    listStack->setCurrentIndex(rows.isEmpty() ? 1 : 0);

    // the claims are read again on the first load and on every new list, never for an outcome alone
    const bool newList = !wasLoaded_ || (!loaded->outcome && loaded->snapshot.lines != lastLines_);
    wasLoaded_ = true;
    if (!loaded->outcome)
        lastLines_ = loaded->snapshot.lines;
    if (newList)
        fireAndForget(readClaims(), kPageTag, QStringLiteral("claims read"));
    if (loaded->outcome)
        sayOutcome(*loaded->outcome);
}

QCoro::Task<> LedgerPage::readClaims()
{
    if (!actions_.claims)
        co_return;
    QPointer<LedgerPage> self(this);
    try {
        auto reading = actions_.claims(patientId_);
        QList<InsuranceClaim> claims = co_await std::move(reading);
        if (!self)
            co_return;
        self->claims_ = std::move(claims);
        self->render();
    } catch (...) {
        // the insurance lines stay as they were
    }
}

QCoro::Task<> LedgerPage::readProviders()
{
    if (!actions_.providers)
        co_return;
    QPointer<LedgerPage> self(this);
    try {
        auto reading = actions_.providers();
        const QList<Provider> providers = co_await std::move(reading);
        if (!self)
            co_return;
        for (const Provider &p : providers)
            self->providerNames_.insert(p.id, p.displayName());
    } catch (...) {
        // lines show no provider name
    }
}

void LedgerPage::sayOutcome(const LedgerOutcome &outcome)
{
    const auto l10n = LedgerTexts::of(this);
    QPointer<LedgerPage> self(this);
    if (const auto *paid = std::get_if<LedgerPaymentAdded>(&outcome)) {
        NoticeOptions options;
        options.durationMs = 6000;
        if (patient_) {
            const LedgerEntry entry = paid->entry;
            options.action = NoticeAction{l10n->ledgerPrintReceipt(), [self, entry] {
                                              if (self)
                                                  fireAndForget(self->printReceipt(entry, QString()), kPageTag,
                                                                QStringLiteral("print receipt"));
                                          }};
        }
        showAppNotice(this, l10n->ledgerPaymentRecorded(), options);
    } else if (const auto *voided = std::get_if<LedgerVoided>(&outcome)) {
        NoticeOptions options;
        options.durationMs = 6000;
        if (!ledgerEntryProblem(voided->entry)) {
            const LedgerEntry entry = voided->entry;
            options.action = NoticeAction{l10n->ledgerUndo(), [self, entry] {
                                              if (self)
                                                  self->bloc_->add(RestoreLedgerEntry{entry});
                                          }};
        }
        showAppNotice(this, l10n->ledgerEntryVoided(), options);
    } else if (std::holds_alternative<LedgerReversed>(outcome)) {
        showAppNotice(this, l10n->ledgerReversingAdded());
    } else if (std::holds_alternative<LedgerRestored>(outcome)) {
        showAppNotice(this, l10n->ledgerEntryRestored());
    } else if (const auto *failed = std::get_if<LedgerWriteFailed>(&outcome)) {
        if (isVoidNeedsAdmin(failed->error))
            showAppNotice(this, l10n->ledgerVoidNeedsAdmin());
        else if (isNegativeAdjustment(failed->error))
            showAppNotice(this, l10n->ledgerOlderCantRestore());
        else
            showAppError(this, failed->error);
    }
}

QCoro::Task<> LedgerPage::addEntry()
{
    const LedgerLoaded *loaded = bloc_->loaded();
    const double balance = loaded ? loaded->balance : 0;
    QPointer<LedgerPage> self(this);
    auto asking = showLedgerEntryDialog(this, patientId_, balance, actions_.dialog);
    const std::optional<LedgerEntry> entry = co_await std::move(asking);
    if (self && entry)
        self->bloc_->add(AddLedgerEntryEvent{*entry});
}

QCoro::Task<> LedgerPage::openEntry(QString entryId)
{
    const LedgerLoaded *loaded = bloc_->loaded();
    if (!loaded)
        co_return;
    // the sheet opens with the state taken when the row was tapped
    const LedgerLines snapshot = loaded->snapshot;
    std::optional<LedgerEntry> found;
    for (const LedgerEntry &e : snapshot.lines)
        if (e.id == entryId)
            found = e;
    if (!found)
        co_return;
    const LedgerEntry entry = *found;
    QPointer<LedgerPage> self(this);
    LedgerRequestCodes codes;
    if (actions_.paymentRequests) {
        try {
            auto reading = actions_.paymentRequests(patientId_);
            codes = LedgerRequestCodes::of(co_await std::move(reading));
        } catch (...) {
            codes = {};
        }
    }
    if (!self)
        co_return;
    QSet<QString> reversedIds;
    for (auto it = snapshot.reversals.cbegin(); it != snapshot.reversals.cend(); ++it)
        reversedIds.insert(it.key().mid(kReversalPrefix.size()));
    const bool admin = actions_.isAdmin && actions_.isAdmin();
    const bool reversed = snapshot.reversed(entry.id);
    LedgerSheetFacts facts;
    facts.entry = entry;
    facts.amountText = money(entry.amount == 0 ? 0.0 : std::fabs(entry.amount));
    facts.correction = ledgerCorrectionFor(entry, admin, codes.linkedIds(), reversedIds);
    facts.reference = codes.referenceOf(entry);
    if (reversed)
        facts.reversalDate = snapshot.reversalDateOf(entry.id);
    if (entry.providerId && providerNames_.contains(*entry.providerId))
        facts.providerName = providerNames_.value(*entry.providerId);
    facts.receiptOffered = ledgerReceiptOffered(patient_.has_value(), reversed, entry);
    const LedgerCorrection correction = facts.correction;
    const QString reference = facts.reference.value_or(QString());
    auto showing = showLedgerEntrySheet(this, std::move(facts));
    const std::optional<LedgerSheetAction> action = co_await std::move(showing);
    if (!self || !action)
        co_return;
    if (*action == LedgerSheetAction::correct && correction.action) {
        auto correcting = self->correct(entry, *correction.action);
        co_await std::move(correcting);
    } else if (*action == LedgerSheetAction::receipt) {
        auto printing = self->printReceipt(entry, reference);
        co_await std::move(printing);
    }
}

QCoro::Task<> LedgerPage::correct(LedgerEntry entry, LedgerCorrectionAction action)
{
    const bool fa = persian();
    const double amount = entry.amount == 0 ? 0.0 : std::fabs(entry.amount);
    const QString amountText = actions_.format.isolated ? actions_.format.isolated(fa, amount) : money(amount);
    const LedgerConfirmation confirmation = ledgerConfirmation(*LedgerTexts::of(this), action, entry, amountText);
    QPointer<LedgerPage> self(this);
    auto asking = actions_.confirm ? actions_.confirm(this, confirmation) : LedgerConfirmDialog::ask(this, confirmation);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    if (action == LedgerCorrectionAction::voidEntry)
        self->bloc_->add(VoidLedgerEntry{entry});
    else
        self->bloc_->add(ReverseLedgerEntry{entry});
}

QCoro::Task<> LedgerPage::printReceipt(LedgerEntry entry, QString reference)
{
    QPointer<LedgerPage> self(this);
    const bool fa = persian();
    const std::optional<Patient> patient = patient_;
    const QString clinic = actions_.clinicName ? actions_.clinicName() : QString();
    auto actions = actions_;
    const QString patientId = patientId_;
    try {
        // the balance after the payment needs the whole ledger, read now
        QList<LedgerEntry> lines{entry};
        if (actions.allLines) {
            auto reading = actions.allLines(patientId);
            lines = co_await std::move(reading);
        }
        const PaymentReceipt receipt = buildLedgerPaymentReceipt(entry, clinic, lines,
                                                                 patient ? fullName(*patient) : QString(), reference);
        auto printing = actions.printReceipt(receipt, fa);
        co_await std::move(printing);
    } catch (...) {
        if (self)
            showAppNotice(self, LedgerTexts::of(self)->ledgerExportFailed());
    }
}

QCoro::Task<> LedgerPage::exportStatement()
{
    if (statement_->busy() || !patient_)
        co_return;
    QPointer<LedgerPage> self(this);
    statement_->setBusy(true);
    const bool fa = persian();
    const Patient patient = *patient_;
    const QList<InsuranceClaim> claims = claims_;
    const QString clinic = actions_.clinicName ? actions_.clinicName() : QString();
    auto actions = actions_;
    try {
        auto reading = actions.allLines(patient.id);
        const QList<LedgerEntry> lines = co_await std::move(reading);
        auto exporting = actions.exportStatement(patient, lines, fa, clinic, claims);
        co_await std::move(exporting);
    } catch (...) {
        if (self)
            showAppNotice(self, LedgerTexts::of(self)->ledgerExportFailed());
    }
    if (self)
        self->statement_->setBusy(false);
}

QCoro::Task<> LedgerPage::openClaims()
{
    if (!actions_.open)
        co_return;
    QPointer<LedgerPage> self(this);
    auto opening = actions_.open(this, QStringLiteral("/patients/%1/claims").arg(patientId_));
    co_await std::move(opening);
    if (self) {
        auto reading = self->readClaims();
        co_await std::move(reading);
    }
}

void LedgerPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && frame_)
        retranslate();
    else if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && frame_)
        render();
}

void LedgerPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        if (actions_.back)
            fireAndForget(actions_.back(this), kPageTag, QStringLiteral("back"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvik
