#include "presentation/features/ai/pages/ai_patient_picker_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/kit_texts.h"
#include "presentation/features/ai/rules/ai_hub_rules.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace T = tokens::home;

namespace {

const QString kPickerTag = QStringLiteral("AiPatientPicker");
constexpr std::chrono::milliseconds kDebounce{250};

} // namespace

// --- model and rows ---

QVariant AiPickerModel::data(const QModelIndex &index, int role) const
{
    const AiPickerRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->title;
    case AiPickerRole::initial:
        return row->initial;
    case AiPickerRole::subtitle:
        return row->subtitle;
    case AiPickerRole::chip:
        return row->chip.isEmpty() ? QVariant() : QVariant(row->chip);
    case Qt::AccessibleTextRole: {
        QStringList parts{row->title};
        if (!row->subtitle.isEmpty())
            parts << row->subtitle;
        if (!row->chip.isEmpty())
            parts << row->chip;
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

QList<int> AiPickerModel::changedRoles(const AiPickerRow &before, const AiPickerRow &after) const
{
    QList<int> roles;
    if (before.title != after.title)
        roles << Qt::DisplayRole << Qt::AccessibleTextRole;
    if (before.initial != after.initial)
        roles << AiPickerRole::initial;
    if (before.subtitle != after.subtitle)
        roles << AiPickerRole::subtitle << Qt::AccessibleTextRole;
    if (before.chip != after.chip)
        roles << AiPickerRole::chip << Qt::AccessibleTextRole;
    return roles;
}

QSize AiPickerDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics title(Theme::font(option.widget, Theme::mt(option.widget).bodyStrong));
    const QFontMetrics meta(Theme::font(option.widget, Theme::mt(option.widget).meta));
    const int text = title.height() + tokens::space::micro + meta.height();
    return QSize(option.rect.width(), std::max(T::pickerAvatar, text) + 2 * tokens::space::md + T::pickerRowGap);
}

void AiPickerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = option.widget;
    const RudodazaColors &c = Theme::mc(view);
    const RudodazaText &t = Theme::mt(view);
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect.adjusted(0, 0, 0, -T::pickerRowGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen((option.state & QStyle::State_HasFocus) ? c.brand : c.border,
                         (option.state & QStyle::State_HasFocus) ? tokens::stroke::ring : tokens::size::hairline));
    painter->setBrush((option.state & QStyle::State_MouseOver) ? c.hover : c.surface);
    painter->drawRoundedRect(card, T::aiCardRadius, T::aiCardRadius);
    const QRect inner = card.toRect().adjusted(tokens::space::lg, tokens::space::md, -tokens::space::lg, -tokens::space::md);

    // the avatar at the start
    const int a = T::pickerAvatar;
    const QRect avatar(rtl ? inner.right() - a + 1 : inner.left(), inner.center().y() - a / 2, a, a);
    painter->setPen(Qt::NoPen);
    painter->setBrush(c.brandTint);
    painter->drawEllipse(avatar);
    painter->setPen(c.brandOnTint);
    const QString initial = index.data(AiPickerRole::initial).toString();
    painter->setFont(Theme::font(view, t.bodyStrong, initial));
    painter->drawText(avatar, Qt::AlignCenter, initial);

    // the chevron and the chip at the end
    const int icon = tokens::size::iconSm;
    const QRect chevron(rtl ? inner.left() : inner.right() - icon + 1, inner.center().y() - icon / 2, icon, icon);
    MaterialIcon{rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right")}
        .icon(c.inkMuted, icon)
        .paint(painter, chevron);
    int endEdge = rtl ? chevron.right() + tokens::space::xs : chevron.left() - tokens::space::xs;
    const QString chip = index.data(AiPickerRole::chip).toString();
    if (!chip.isEmpty()) {
        const QFont font = Theme::font(view, t.chip, chip);
        const QFontMetrics fm(font);
        const int w = fm.horizontalAdvance(chip) + 2 * T::chipPadH;
        const int h = fm.height() + 2 * T::chipPadV;
        const QRect box(rtl ? endEdge : endEdge - w, inner.center().y() - h / 2, w, h);
        painter->setPen(Qt::NoPen);
        painter->setBrush(c.surfaceSunken);
        painter->drawRoundedRect(box, tokens::radius::pill(h), tokens::radius::pill(h));
        painter->setPen(c.inkMuted);
        painter->setFont(font);
        painter->drawText(box, Qt::AlignCenter, chip);
        endEdge = rtl ? box.right() + tokens::space::xs : box.left() - tokens::space::xs;
    }

    // the name and the phone between, each cut to the space in its own direction
    const int startEdge = rtl ? avatar.left() - tokens::space::md : avatar.right() + tokens::space::md;
    const int left = rtl ? endEdge : startEdge;
    const int right = rtl ? startEdge : endEdge;
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(AiPickerRole::subtitle).toString();
    const QFont titleFont = Theme::font(view, t.bodyStrong, title);
    const QFont metaFont = Theme::font(view, t.meta, subtitle);
    const QFontMetrics tm(titleFont), mm(metaFont);
    const int block = tm.height() + (subtitle.isEmpty() ? 0 : tokens::space::micro + mm.height());
    int y = inner.center().y() - block / 2;
    const Qt::Alignment align = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    painter->setFont(titleFont);
    painter->setPen(c.ink);
    painter->drawText(QRect(left, y, right - left, tm.height()), align, tm.elidedText(title, Qt::ElideRight, right - left));
    if (!subtitle.isEmpty()) {
        y += tm.height() + tokens::space::micro;
        painter->setFont(metaFont);
        painter->setPen(c.inkMuted);
        painter->drawText(QRect(left, y, right - left, mm.height()), align,
                          mm.elidedText(subtitle, Qt::ElideRight, right - left));
    }
    painter->restore();
}

// --- page ---

AiPatientPickerPage::AiPatientPickerPage(const PageArguments &arguments, AiPickerServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), title_(arguments.text(QStringLiteral("prompt"))),
      destination_(arguments.destination)
{
    setObjectName(QStringLiteral("aiPatientPickerPage"));
    auto *body = new QWidget;
    auto *centre = new QHBoxLayout(body);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(body);
    column->setMaximumWidth(T::pickerMax);
    // at most 680 wide, in the middle
    centre->addStretch(0);
    centre->addWidget(column, 1);
    centre->addStretch(0);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *main = new QVBoxLayout(column);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    AppTextField::Args field;
    field.name = QStringLiteral("aiPickerSearch");
    field.prefixIcon = MaterialIcon{QStringLiteral("search")};
    search_ = new AppTextField(field, column);
    search_->setObjectName(QStringLiteral("aiPickerSearch"));
    auto *fieldBox = new QWidget(column);
    auto *fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(T::pickerPad, T::pickerPad, T::pickerPad, T::pickerPad);
    fieldLayout->addWidget(search_);
    main->addWidget(fieldBox);
    connect(search_, &AppTextField::changed, this, [this](const QString &) { typed(); });
    connect(search_, &AppTextField::submitted, this, [this](const QString &) {
        fireAndForget(submit(), kPickerTag, QStringLiteral("submit"));
    });

    auto *states = new QWidget(column);
    stack_ = new QStackedLayout(states);
    loading_ = new QWidget(states);
    loading_->setObjectName(QStringLiteral("aiPickerLoading"));
    auto *spin = new QVBoxLayout(loading_);
    spin->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand, loading_),
                    0, Qt::AlignCenter);
    stack_->addWidget(loading_);
    states_ = states;
    error_ = new ErrorView(QString(), [this] { fireAndForget(load(this, search_->text()), kPickerTag, QStringLiteral("retry")); },
                           QString(), states);
    error_->setObjectName(QStringLiteral("aiPickerError"));
    stack_->addWidget(error_);
    listBox_ = new QWidget(states);
    auto *listLayout = new QVBoxLayout(listBox_);
    listLayout->setContentsMargins(T::pickerPad, T::pickerListPadV, T::pickerPad, T::pickerListPadV);
    list_ = new QListView(listBox_);
    listLayout->addWidget(list_);
    list_->setObjectName(QStringLiteral("aiPickerList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    model_ = new AiPickerModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new AiPickerDelegate(list_));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const AiPickerRow *row = model_->rowAt(index))
            choose(row->id);
    });
    connect(list_, &QListView::activated, this, [this](const QModelIndex &index) {
        if (const AiPickerRow *row = model_->rowAt(index))
            choose(row->id);
    });
    stack_->addWidget(listBox_);
    main->addWidget(states, 1);

    back_ = new QToolButton;
    back_->setObjectName(QStringLiteral("aiPickerBack"));
    back_->setAutoRaise(true);
    back_->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    connect(back_, &QToolButton::clicked, this, [this] { goBack(); });
    Theme::follow(back_, [this] {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        back_->setIcon(MaterialIcon{rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back")}.icon(
            Theme::mc(back_).ink, tokens::size::iconMd));
    });
    RudodazaDetailScaffold::Args frame;
    frame.title = title_;
    frame.leading = back_;
    frame.body = body;
    frame_ = new RudodazaDetailScaffold(frame, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    setFocusProxy(search_->lineEdit());
    retranslate();
    stack_->setCurrentWidget(loading_);
    fireAndForget(load(this, QString()), kPickerTag, QStringLiteral("load"));
}

AiPatientPickerPage::~AiPatientPickerPage()
{
    ++debounceGeneration_;
    ++loadGeneration_;
}

QLineEdit *AiPatientPickerPage::searchField() const
{
    return search_->lineEdit();
}

Clock &AiPatientPickerPage::clock() const
{
    return services_.clock ? *services_.clock : Clock::system();
}

QWidget *AiPatientPickerPage::shownView() const
{
    return stack_->currentWidget();
}

void AiPatientPickerPage::retranslate()
{
    const auto l10n = AppLocalizations::of(this);
    if (!l10n)
        return;
    search_->setHint(l10n->aiPickerHint());
    // the empty view in the language in force, in its place in the stack
    const bool emptyShown = empty_ && stack_->currentWidget() == empty_;
    EmptyState::Args empty;
    empty.illustration = new AppIllustration(AppIllustrationKind::noResults, T::pickerEmptyArt);
    empty.title = l10n->aiPickerNoMatch();
    empty.message = l10n->aiPickerNoMatchBody();
    auto *next = new EmptyState(empty, states_);
    next->setObjectName(QStringLiteral("aiPickerEmpty"));
    stack_->insertWidget(1, next);
    delete empty_;
    empty_ = next;
    if (emptyShown)
        stack_->setCurrentWidget(empty_);
    if (error_->retryButton())
        error_->retryButton()->setText(l10n->aiPickerRetry());
    back_->setToolTip(l10n->authScaffoldBack());
    back_->setAccessibleName(l10n->authScaffoldBack());
    showRows();
}

void AiPatientPickerPage::typed()
{
    fireAndForget(debounce(this, ++debounceGeneration_), kPickerTag, QStringLiteral("debounce"));
}

QCoro::Task<> AiPatientPickerPage::debounce(QPointer<AiPatientPickerPage> self, int generation)
{
    auto pause = self->clock().sleep(kDebounce);
    co_await std::move(pause);
    if (!self || generation != self->debounceGeneration_)
        co_return;
    auto loading = load(self, self->search_->text());
    co_await std::move(loading);
}

QCoro::Task<> AiPatientPickerPage::load(QPointer<AiPatientPickerPage> self, QString query)
{
    if (!self)
        co_return;
    // only the newest query's answer is shown
    const int generation = ++self->loadGeneration_;
    ++self->loadsStarted_;
    self->loadingNow_ = true;
    self->stack_->setCurrentWidget(self->loading_);
    const QString trimmed = query.trimmed();
    try {
        QList<Patient> found;
        if (trimmed.isEmpty()) {
            auto reading = self->services_.allPatients();
            found = aiPickerOpeningList(co_await std::move(reading));
        } else {
            auto searching = self->services_.searchPatients(trimmed);
            found = co_await std::move(searching);
        }
        if (!self || generation != self->loadGeneration_)
            co_return;
        self->patients_ = found;
        self->loadingNow_ = false;
        self->showRows();
    } catch (...) {
        if (!self || generation != self->loadGeneration_)
            co_return;
        // a failed read is not "no such patient": the error and a retry
        self->patients_.clear();
        self->loadingNow_ = false;
        const auto kit = KitTexts::of(self.data());
        if (auto *message = self->error_->findChild<QLabel *>(QStringLiteral("errorViewMessage")); message && kit)
            message->setText(appErrorMessage(*kit, std::current_exception()));
        self->model_->setRows({});
        self->stack_->setCurrentWidget(self->error_);
    }
}

void AiPatientPickerPage::showRows()
{
    const auto l10n = AppLocalizations::of(this);
    if (loadingNow_ || !l10n || stack_->currentWidget() == error_)
        return;
    const bool fa = isPersian(*l10n);
    QList<AiPickerRow> rows;
    for (const Patient &p : patients_) {
        AiPickerRow row;
        row.id = p.id;
        row.initial = aiPickerInitial(p.firstName);
        row.title = (p.firstName + QLatin1Char(' ') + p.lastName).trimmed();
        if (p.phoneNumber && !p.phoneNumber->trimmed().isEmpty())
            row.subtitle = localDigits(services_.isolatedPhone ? services_.isolatedPhone(*p.phoneNumber) : *p.phoneNumber, fa);
        row.chip = aiPickerStatusLabel(*l10n, p).value_or(QString());
        rows << row;
    }
    model_->setRows(rows);
    stack_->setCurrentWidget(rows.isEmpty() ? static_cast<QWidget *>(empty_) : listBox_);
}

QCoro::Task<> AiPatientPickerPage::submit()
{
    QPointer<AiPatientPickerPage> self(this);
    ++debounceGeneration_;
    auto loading = load(self, search_->text());
    co_await std::move(loading);
    if (self && !self->loadingNow_ && self->stack_->currentWidget() == self->listBox_ && self->patients_.size() == 1)
        self->choose(self->patients_.first().id);
}

void AiPatientPickerPage::choose(const QString &patientId)
{
    if (!destination_)
        return;
    const QString route = destination_(patientId);
    if (services_.open)
        services_.open(route);
    else
        shellOpen(this, route);
}

void AiPatientPickerPage::goBack()
{
    if (services_.back) {
        services_.back();
        return;
    }
    try {
        fireAndForget(AppScope::of(this).router().back(), kPickerTag, QStringLiteral("back"));
    } catch (const std::exception &) {
        // outside the application: nowhere to go back to
    }
}

void AiPatientPickerPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back
        || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        goBack();
        event->accept();
        return;
    }
    // Down from the field moves into the list
    if (event->key() == Qt::Key_Down && search_->lineEdit()->hasFocus() && model_->rowCount() > 0) {
        list_->setFocus(Qt::TabFocusReason);
        list_->setCurrentIndex(model_->index(0));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AiPatientPickerPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!focused_) {
        focused_ = true;
        search_->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void AiPatientPickerPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvik
