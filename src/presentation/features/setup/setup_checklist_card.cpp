#include "presentation/features/setup/setup_checklist_card.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/setup/widgets/setup_wizard_controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("SetupChecklist");

// The card's rounded surface with its 1 px border.
class CardSurface : public QWidget {
public:
    explicit CardSurface(QWidget *parent) : QWidget(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double half = tokens::size::hairline / 2.0;
        p.setPen(QPen(c.border, tokens::size::hairline));
        p.setBrush(c.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), tokens::radius::xl, tokens::radius::xl);
    }
};

MaterialIcon boxGlyph(bool done)
{
    return MaterialIcon{done ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank")};
}

} // namespace

// One row: the box (a button for a by-hand task), the title over its line, and a chevron; a tap opens the task.
class SetupChecklistCard::Row : public QAbstractButton {
public:
    Row(OnboardingTask task, QWidget *parent) : QAbstractButton(parent), task_(task)
    {
        setObjectName(QStringLiteral("setupChecklist:row:") + onboardingTaskName(task));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::xs);
        row->setSpacing(tokens::space::md);
        box_ = new IconView(boxGlyph(false), tokens::size::iconMd, &RudodazaColors::inkMuted, this);
        box_->setAttribute(Qt::WA_TransparentForMouseEvents);
        tick_ = new QToolButton(this);
        tick_->setObjectName(QStringLiteral("setupChecklist:tick:") + onboardingTaskName(task));
        tick_->setAutoRaise(true);
        tick_->setCursor(Qt::PointingHandCursor);
        tick_->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
        // The plain box and the tickable one take the same square, so every row's title starts at one edge.
        const QSize boxSide = tick_->sizeHint().expandedTo(box_->sizeHint());
        tick_->setFixedSize(boxSide);
        box_->setFixedSize(boxSide);
        row->addWidget(box_, 0, Qt::AlignTop);
        row->addWidget(tick_, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(tokens::space::micro);
        title_ = new QLabel(this);
        title_->setTextFormat(Qt::PlainText);
        title_->setWordWrap(true);
        title_->setAttribute(Qt::WA_TransparentForMouseEvents);
        line_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkSoft);
        line_->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title_);
        texts->addWidget(line_);
        row->addLayout(texts, 1);
        chevron_ = new IconView(MaterialIcon{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true},
                                tokens::size::iconSm, &RudodazaColors::inkMuted, this);
        chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron_, 0, Qt::AlignVCenter);
    }

    OnboardingTask task() const { return task_; }
    QToolButton *tick() const { return tick_; }
    QString line() const { return line_->isVisibleTo(this) ? line_->text() : QString(); }

    void fill(const OnboardingChecklistItem &item, const QString &title, const QString &line, bool busy)
    {
        const RudodazaColors &c = Theme::mc(this);
        const bool done = item.done;
        box_->setVisible(item.automatic);
        box_->setIcon(boxGlyph(done));
        box_->setColour(done ? c.brand : c.inkMuted);
        tick_->setVisible(!item.automatic);
        tick_->setIcon(boxGlyph(done).icon(done ? c.brand : c.inkMuted, tokens::size::iconMd, layoutDirection()));
        tick_->setToolTip(title.toHtmlEscaped());
        tick_->setAccessibleName(title);
        tick_->setEnabled(!busy);
        title_->setText(title);
        QFont font = Theme::font(this, Theme::mt(this).bodyStrong, title);
        font.setStrikeOut(done);
        title_->setFont(font);
        Theme::applyInk(title_, done ? c.inkMuted : c.ink);
        line_->setText(line);
        line_->setVisible(!line.isEmpty());
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(line);
        busy_ = busy;
        update();
    }

    QSize sizeHint() const override { return layout()->totalSizeHint(); }
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!(hovered_ || hasFocus()) || busy_)
            return;
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(c.brand, tokens::size::hairline) : Qt::NoPen);
        p.setBrush(c.hover);
        const double inset = tokens::size::hairline;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), tokens::radius::sm, tokens::radius::sm);
    }
    void enterEvent(QEnterEvent *event) override
    {
        hovered_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        hovered_ = false;
        update();
        QAbstractButton::leaveEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    OnboardingTask task_;
    IconView *box_ = nullptr;
    QToolButton *tick_ = nullptr;
    QLabel *title_ = nullptr;
    DirectedText *line_ = nullptr;
    IconView *chevron_ = nullptr;
    bool hovered_ = false;
    bool busy_ = false;
};

SetupChecklistCard::SetupChecklistCard(SetupChecklistActions actions, int collapsedRows, QWidget *parent)
    : QWidget(parent), collapsedRows_(collapsedRows)
{
    setObjectName(QStringLiteral("setupChecklist"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    surface_ = new CardSurface(this);
    surface_->setObjectName(QStringLiteral("setupChecklist:card"));
    outer->addWidget(surface_);
    auto *column = new QVBoxLayout(surface_);
    column->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    column->setSpacing(tokens::space::xs);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(tokens::space::md);
    header->addWidget(
        new IconView(MaterialIcon{QStringLiteral("checklist")}, tokens::size::iconMd, &RudodazaColors::brand, surface_),
        0, Qt::AlignTop);
    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(tokens::space::micro);
    title_ = new DirectedText(QString(), surface_, &RudodazaText::heading, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("setupChecklist:title"));
    count_ = new DirectedText(QString(), surface_, &RudodazaText::meta, &RudodazaColors::inkSoft);
    count_->setObjectName(QStringLiteral("setupChecklist:count"));
    heading->addWidget(title_);
    heading->addWidget(count_);
    header->addLayout(heading, 1);
    hide_ = new TextButton(QString(), surface_);
    hide_->setObjectName(QStringLiteral("setupChecklist:hide"));
    header->addWidget(hide_, 0, Qt::AlignTop);
    column->addLayout(header);
    bar_ = new SetupProgressBar(surface_);
    bar_->setObjectName(QStringLiteral("setupChecklist:bar"));
    column->addWidget(bar_);
    column->addSpacing(tokens::space::xxs);

    rowsBox_ = new QWidget(surface_);
    auto *rows = new QVBoxLayout(rowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const OnboardingTask task : allOnboardingTasks()) {
        auto *row = new Row(task, rowsBox_);
        row->setVisible(false);
        rows->addWidget(row);
        rows_ << row;
        connect(row, &QAbstractButton::clicked, this,
                [this, task] { fireAndForget(cubit_->open(task), kTag, QStringLiteral("open")); });
        connect(row->tick(), &QToolButton::clicked, this,
                [this, task] { fireAndForget(cubit_->markDone(task), kTag, QStringLiteral("mark done")); });
    }
    column->addWidget(rowsBox_);
    more_ = new TextButton(QString(), surface_);
    more_->setObjectName(QStringLiteral("setupChecklist:more"));
    column->addWidget(more_, 0, Qt::AlignLeading);

    cubit_ = new SetupChecklistCubit(std::move(actions), this);
    connect(hide_, &QPushButton::clicked, cubit_, &SetupChecklistCubit::hide);
    connect(more_, &QPushButton::clicked, cubit_, &SetupChecklistCubit::toggleExpanded);
    connect(cubit_, &SetupChecklistCubit::stateChanged, this, &SetupChecklistCard::render);
    connect(cubit_, &SetupChecklistCubit::failed, this, [this](std::exception_ptr error) { showAppError(this, error); });
    retranslate();
}

SetupChecklistCard::~SetupChecklistCard() = default;

bool SetupChecklistCard::showing() const
{
    return surface_->isVisibleTo(this);
}

QList<QWidget *> SetupChecklistCard::shownRows() const
{
    QList<QWidget *> out;
    if (!showing())
        return out;
    // in the order they stand
    auto *rows = static_cast<QVBoxLayout *>(rowsBox_->layout());
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget *w = rows->itemAt(i)->widget(); w && w->isVisibleTo(this))
            out << w;
    return out;
}

QString SetupChecklistCard::headerCount() const
{
    return count_->text();
}

QAbstractButton *SetupChecklistCard::hideButton() const
{
    return hide_;
}

QAbstractButton *SetupChecklistCard::moreButton() const
{
    return more_->isVisibleTo(this) ? more_ : nullptr;
}

QWidget *SetupChecklistCard::rowOf(OnboardingTask task) const
{
    for (Row *row : rows_)
        if (row->task() == task)
            return row;
    return nullptr;
}

QAbstractButton *SetupChecklistCard::tickOf(OnboardingTask task) const
{
    for (Row *row : rows_)
        if (row->task() == task)
            return row->tick();
    return nullptr;
}

QString SetupChecklistCard::lineOf(OnboardingTask task) const
{
    for (Row *row : rows_)
        if (row->task() == task)
            return row->line();
    return {};
}

void SetupChecklistCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!cubit_)
        return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        retranslate();
}

void SetupChecklistCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // back on the home screen: the flag may have been changed meanwhile by the settings page
    cubit_->recheckVisibility();
}

void SetupChecklistCard::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    title_->setText(texts->setupChecklistTitle());
    hide_->setText(texts->setupChecklistHide());
    render();
}

void SetupChecklistCard::render()
{
    const auto texts = AppLocalizations::of(this);
    const SetupChecklistState &state = cubit_->state();
    const bool shows = cubit_->shows();
    surface_->setVisible(shows);
    if (!shows) {
        updateGeometry();
        return;
    }
    const QList<OnboardingChecklistItem> &items = *state.items;
    count_->setText(checklistDoneText(*texts, items));
    bar_->setFraction(checklistFraction(items));
    const QList<OnboardingChecklistItem> shown = checklistRowsShown(items, state.expanded, collapsedRows_);
    // the rows of the shown items, in the items' order
    auto *rows = static_cast<QVBoxLayout *>(rowsBox_->layout());
    int at = 0;
    for (const OnboardingChecklistItem &item : shown) {
        Row *row = static_cast<Row *>(rowOf(item.task));
        if (rows->indexOf(row) != at) {
            rows->removeWidget(row);
            rows->insertWidget(at, row);
        }
        row->fill(item, onboardingTaskTitle(*texts, item.task), checklistRowLine(*texts, item, state.unpriced),
                  state.busy);
        row->setVisible(true);
        ++at;
    }
    for (Row *row : rows_) {
        const bool listed = std::any_of(shown.cbegin(), shown.cend(),
                                        [row](const OnboardingChecklistItem &i) { return i.task == row->task(); });
        if (!listed)
            row->setVisible(false);
    }
    const bool more = checklistHasMore(items, collapsedRows_);
    more_->setVisible(more);
    more_->setText(state.expanded ? texts->setupChecklistShowLess() : texts->setupChecklistShowAll());
    updateGeometry();
}

// --- SetupChecklistVisibilitySwitch ---

SetupChecklistVisibilitySwitch::SetupChecklistVisibilitySwitch(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    row_ = new SwitchRow(QString(), QStringLiteral(" "), std::nullopt, this);
    row_->toggle()->setObjectName(QStringLiteral("setupChecklist:show"));
    row_->toggle()->setChecked(!SetupChecklistVisibility::isHiddenHere());
    layout->addWidget(row_);
    connect(row_->toggle(), &QAbstractButton::clicked, this,
            [](bool on) { SetupChecklistVisibility::setHiddenHere(!on); });
    QPointer<QAbstractButton> toggle = row_->toggle();
    changes_ = SetupChecklistVisibility::changes().changes().listen([toggle](int) {
        if (toggle)
            toggle->setChecked(!SetupChecklistVisibility::lastHidden());
    });
    retranslate();
}

QAbstractButton *SetupChecklistVisibilitySwitch::toggle() const
{
    return row_->toggle();
}

void SetupChecklistVisibilitySwitch::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (row_ && event->type() == QEvent::LanguageChange)
        retranslate();
}

void SetupChecklistVisibilitySwitch::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    row_->title()->setText(texts->setupChecklistShowTitle());
    row_->subtitle()->setText(texts->setupChecklistShowLine());
    row_->toggle()->setAccessibleName(texts->setupChecklistShowTitle());
}

} // namespace orvik
