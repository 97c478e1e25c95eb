#include "presentation/features/palette/command_palette.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/actions/profile_tile_strip.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

using namespace tokens;
constexpr int kSides = space::lg;
constexpr int kIcon = size::iconSm;

const MaterialIcon kMagnifier{QStringLiteral("search")};
const MaterialIcon kChevron{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true};
const MaterialIcon kBack{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true};

// A 1 px rule, painted by the palette in the theme's divider colour.
QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("paletteDivider"));
    line->setFixedHeight(size::hairline);
    return line;
}

Qt::Alignment pageStart(const QWidget *widget)
{
    return (widget->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
        | Qt::AlignVCenter;
}

void drawGlyph(QPainter &p, const QWidget *view, const MaterialIcon &icon, const QRect &box, const QColor &colour,
               Qt::LayoutDirection direction)
{
    const QPixmap pixmap = icon.icon(colour, box.width(), direction).pixmap(box.size());
    p.drawPixmap(box, pixmap);
    Q_UNUSED(view);
}

} // namespace

void PaletteListModel::setRows(const QList<PaletteRow> &rows)
{
    QList<KeyedPaletteRow> keyed;
    keyed.reserve(rows.size());
    QHash<QString, int> seen;
    for (const PaletteRow &row : rows) {
        const QString base = QString::number(static_cast<int>(row.kind)) + QLatin1Char('|') + row.title
            + QLatin1Char('|') + row.subtitle;
        const int occurrence = seen[base]++;
        keyed << KeyedPaletteRow{base + QLatin1Char('#') + QString::number(occurrence), row};
    }
    IdListModel::setRows(keyed);
}

QList<PaletteRow> PaletteListModel::rows() const
{
    QList<PaletteRow> plain;
    plain.reserve(rowCount());
    for (const KeyedPaletteRow &keyed : IdListModel::rows())
        plain << keyed.row;
    return plain;
}

QList<int> PaletteListModel::changedRoles(const KeyedPaletteRow &before, const KeyedPaletteRow &after) const
{
    const PaletteRow &a = before.row;
    const PaletteRow &b = after.row;
    QList<int> roles;
    if (a.highlighted != b.highlighted)
        roles << HighlightRole;
    const bool sameIcon =
        a.icon.has_value() == b.icon.has_value() && (!a.icon || qstrcmp(a.icon->name, b.icon->name) == 0);
    if (a.badge != b.badge || a.brand != b.brand || a.selectable != b.selectable || !sameIcon || a.action != b.action)
        roles << Qt::DisplayRole;
    return roles;
}

QVariant PaletteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PaletteRow &shown = row(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shown.subtitle.isEmpty() ? shown.title : shown.title + QLatin1Char(' ') + shown.subtitle;
    if (role == HighlightRole)
        return shown.highlighted;
    return {};
}

Qt::ItemFlags PaletteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const auto kind = row(index.row()).kind;
    if (kind == PaletteRow::Kind::header || kind == PaletteRow::Kind::spinner)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

PaletteRowDelegate::PaletteRowDelegate(QWidget *view, const bool *patientView)
    : QStyledItemDelegate(view), view_(view), patientView_(patientView)
{
}

int PaletteRowDelegate::rowHeight(const PaletteRow &row, bool patientView)
{
    switch (row.kind) {
    case PaletteRow::Kind::header: return space::md + space::lg + space::xxs;
    case PaletteRow::Kind::spinner: return kIcon + 2 * (patientView ? space::md : space::lg);
    case PaletteRow::Kind::patient: return row.subtitle.isEmpty() ? size::rowHeight : size::rowHeightTwoLine;
    case PaletteRow::Kind::screen:
    case PaletteRow::Kind::action: break;
    }
    return size::rowHeightCompact;
}

QSize PaletteRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const PaletteListModel *>(index.model());
    return QSize(option.rect.width(), rowHeight(model->row(index.row()), *patientView_));
}

void PaletteRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const PaletteListModel *>(index.model());
    const PaletteRow &row = model->row(index.row());
    const RudodazaColors &c = Theme::mc(view_);
    const RudodazaText &t = Theme::mt(view_);
    const Qt::LayoutDirection dir = view_->layoutDirection();
    const QRect r = option.rect;
    // boxes are laid out left to right, then mirrored for a right-to-left page
    const auto place = [&](QRect box) { return QStyle::visualRect(dir, r, box); };
    // to the page's start, whatever the direction of the text itself
    const Qt::Alignment start =
        (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setLayoutDirection(dir);
    if (row.highlighted)
        p->fillRect(r, c.surfaceSunken);
    else if (option.state & QStyle::State_MouseOver && row.selectable >= 0)
        p->fillRect(r, c.hover);

    switch (row.kind) {
    case PaletteRow::Kind::header: {
        const QString text = row.title.toUpper();
        p->setFont(Theme::font(view_, t.eyebrow, text));
        p->setPen(c.inkMuted);
        p->drawText(place(QRect(r.left() + kSides, r.top() + space::md, r.width() - 2 * kSides, r.height() - space::lg)), start, text);
        break;
    }
    case PaletteRow::Kind::spinner: {
        const QRectF box(r.center().x() - kIcon / 2.0, r.center().y() - kIcon / 2.0, kIcon, kIcon);
        paintSpinner(*p, box, size::spinnerStrokeSm, c.brand, angle);
        break;
    }
    case PaletteRow::Kind::patient: {
        const QRect badge = place(QRect(r.left() + kSides, r.center().y() - size::badge / 2, size::badge, size::badge));
        p->setPen(Qt::NoPen);
        p->setBrush(c.brandTint);
        p->drawEllipse(badge);
        p->setFont(Theme::font(view_, t.figureLabel, row.badge));
        p->setPen(c.brandOnTint);
        p->drawText(badge, Qt::AlignCenter, row.badge);
        const int textLeft = r.left() + kSides + size::badge + space::md;
        const int textWidth = r.width() - (textLeft - r.left()) - kSides - kIcon - space::xs;
        const int titleHeight = size::lineBody;
        const int top = row.subtitle.isEmpty() ? r.center().y() - titleHeight / 2 : r.top() + space::xs;
        p->setFont(Theme::font(view_, t.bodyStrong, row.title));
        p->setPen(c.ink);
        const QRect titleBox = place(QRect(textLeft, top, textWidth, titleHeight));
        p->drawText(titleBox, start, p->fontMetrics().elidedText(row.title, Qt::ElideRight, textWidth));
        if (!row.subtitle.isEmpty()) {
            p->setFont(Theme::font(view_, t.meta, row.subtitle));
            p->setPen(c.inkMuted);
            p->drawText(place(QRect(textLeft, top + titleHeight, textWidth, size::lineMeta)), start, row.subtitle);
        }
        drawGlyph(*p, view_, kChevron,
                  place(QRect(r.right() - kSides - kIcon + size::hairline, r.center().y() - kIcon / 2, kIcon, kIcon)), c.inkFaint,
                  dir);
        break;
    }
    case PaletteRow::Kind::screen:
    case PaletteRow::Kind::action: {
        const QColor iconInk = row.brand ? c.brand : c.inkSoft;
        if (row.icon)
            drawGlyph(*p, view_, catalogueGlyph(*row.icon),
                      place(QRect(r.left() + kSides, r.center().y() - kIcon / 2, kIcon, kIcon)), iconInk, dir);
        const TextStyle &style = row.kind == PaletteRow::Kind::screen ? t.label : (row.brand ? t.bodyStrong : t.body);
        p->setFont(Theme::font(view_, style, row.title));
        p->setPen(row.brand ? c.brand : c.ink);
        const int textLeft = r.left() + kSides + kIcon + space::md;
        p->drawText(place(QRect(textLeft, r.top(), r.right() - kSides - textLeft, r.height())), start, row.title);
        break;
    }
    }
    p->restore();
}

CommandPalette::CommandPalette(CommandPaletteCubit *cubit, QWidget *parent) : QWidget(parent), cubit_(cubit)
{
    setObjectName(QStringLiteral("commandPalette"));
    cubit_->setParent(this);
    setMaximumSize(kMaxWidth, kMaxHeight);
    const auto l10n = AppLocalizations::of(parent);
    const RudodazaColors &c = Theme::mc(parent);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(size::hairline, size::hairline, size::hairline, size::hairline);
    column->setSpacing(0);

    searchBox_ = new QWidget(this);
    searchBox_->setObjectName(QStringLiteral("paletteSearchBox"));
    searchBox_->setFixedHeight(size::field);
    auto *field = new QHBoxLayout(searchBox_);
    field->setContentsMargins(kSides, 0, kSides, 0);
    field->setSpacing(space::sm);
    field->addWidget(new IconView(kMagnifier, kIcon, &RudodazaColors::inkFaint, searchBox_));
    query_ = new QLineEdit(searchBox_);
    query_->setObjectName(QStringLiteral("paletteQuery"));
    query_->setFrame(false);
    query_->setPlaceholderText(l10n->paletteSearchHint());
    query_->setFont(Theme::font(parent, Theme::mt(parent).body));
    query_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                                         "selection-background-color: %2; }")
                              .arg(c.ink.name(), c.brandTint.name()));
    QPalette caret = query_->palette();
    caret.setColor(QPalette::Text, c.ink);
    caret.setColor(QPalette::PlaceholderText, c.inkFaint);
    query_->setPalette(caret);
    query_->setAlignment(pageStart(parent));
    field->addWidget(query_, 1);
    column->addWidget(searchBox_);

    patientHeader_ = new QWidget(this);
    patientHeader_->setObjectName(QStringLiteral("palettePatientHeader"));
    auto *header = new QHBoxLayout(patientHeader_);
    header->setContentsMargins(space::xs, space::sm, kSides, space::sm);
    header->setSpacing(space::xs);
    auto *backButton = new QToolButton(patientHeader_);
    backButton->setObjectName(QStringLiteral("paletteBack"));
    backButton->setAutoRaise(true);
    backButton->setIconSize(QSize(kIcon, kIcon));
    backButton->setIcon(kBack.icon(c.inkSoft, kIcon, parent->layoutDirection()));
    backButton->setToolTip(l10n->paletteBack());
    header->addWidget(backButton);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    patientName_ = styledLabel(patientHeader_, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    patientPhone_ = styledLabel(patientHeader_, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted, false);
    patientName_->setAlignment(pageStart(parent));
    patientPhone_->setAlignment(pageStart(parent));
    names->addWidget(patientName_);
    names->addWidget(patientPhone_);
    header->addLayout(names, 1);
    column->addWidget(patientHeader_);
    connect(backButton, &QToolButton::clicked, this, [this] { cubit_->back(); });

    column->addWidget(divider(this));

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("paletteList"));
    list_->setModel(&model_);
    delegate_ = new PaletteRowDelegate(list_, &patientView_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setMouseTracking(true);
    list_->setUniformItemSizes(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_, 1);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { rowClicked(index); });

    spin_ = new QTimer(this);
    spin_->setInterval(16);
    connect(spin_, &QTimer::timeout, this, [this] {
        delegate_->angle = (delegate_->angle + 6) % 360;
        list_->viewport()->update();
    });

    query_->installEventFilter(this);
    connect(query_, &QLineEdit::textEdited, this, [this](const QString &text) { cubit_->setQuery(text); });
    connect(cubit_, &CommandPaletteCubit::stateChanged, this, [this] { render(); });
    setFocusProxy(query_);
    render();
}

void CommandPalette::render()
{
    const CommandPaletteState &state = cubit_->state();
    patientView_ = state.focused.has_value();
    searchBox_->setVisible(!patientView_);
    patientHeader_->setVisible(patientView_);
    if (state.focused) {
        patientName_->setText(state.focused->fullName());
        const QString phone = state.focused->phoneNumber.value_or(QString());
        patientPhone_->setText(phone.isEmpty() ? QString() : cubit_->deps().isolatedPhone(phone));
        patientPhone_->setVisible(!phone.isEmpty());
    } else if (query_->text() != state.query) {
        query_->setText(state.query);
    }
    QList<PaletteRow> rows = cubit_->rows();
    const bool spinning =
        std::any_of(rows.begin(), rows.end(), [](const PaletteRow &r) { return r.kind == PaletteRow::Kind::spinner; });
    model_.setRows(rows);
    for (int i = 0; i < model_.rowCount(); ++i)
        if (model_.row(i).highlighted)
            list_->scrollTo(model_.index(i));
    if (spinning && !spin_->isActive())
        spin_->start();
    else if (!spinning)
        spin_->stop();
    if (!patientView_ && !query_->hasFocus() && isVisible())
        query_->setFocus(Qt::OtherFocusReason);
    updateGeometry();
}

void CommandPalette::rowClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const PaletteRow row = model_.row(index.row());
    if (row.action)
        cubit_->chooseAction(*row.action);
    else if (row.selectable >= 0)
        cubit_->activate(row.selectable);
}

QSize CommandPalette::sizeHint() const
{
    int height = 2 * size::hairline + size::hairline + (patientView_ ? patientHeader_->sizeHint().height() : size::field);
    for (const PaletteRow &row : model_.rows())
        height += PaletteRowDelegate::rowHeight(row, patientView_);
    return QSize(kMaxWidth, std::min(height + space::xs, kMaxHeight));
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == query_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down: cubit_->moveHighlight(+1); return true;
        case Qt::Key_Up: cubit_->moveHighlight(-1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: cubit_->runHighlighted(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CommandPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RudodazaColors &c = Theme::mc(this);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, size::hairline));
    p.setBrush(c.surface);
    p.drawRoundedRect(frame, radius::xl, radius::xl);
    if (auto *rule = findChild<QWidget *>(QStringLiteral("paletteDivider")))
        p.fillRect(rule->geometry(), c.divider);
    if (searchBox_->isVisible()) {
        // the query field's fill, inside the rounded top
        QPainterPath clip;
        clip.addRoundedRect(frame, radius::xl, radius::xl);
        p.setClipPath(clip);
        p.fillRect(searchBox_->geometry(), c.surfaceSunken);
    }
}

namespace {

std::function<CommandPaletteServices()> &paletteServices()
{
    static std::function<CommandPaletteServices()> provided;
    return provided;
}

} // namespace

void provideCommandPaletteServices(std::function<CommandPaletteServices()> services)
{
    paletteServices() = std::move(services);
}

QCoro::Task<> showCommandPalette(QWidget *context)
{
    QPointer<QWidget> opener(context);
    const CommandPaletteServices services = paletteServices() ? paletteServices()() : CommandPaletteServices{};

    CommandPaletteCubit::Deps deps;
    deps.l10n = AppLocalizations::of(context);
    deps.preferences = services.preferences;
    deps.clock = &Clock::system();
    deps.searchPatients = services.searchPatients ? services.searchPatients
                                                  : [](QString) -> QCoro::Task<QList<Patient>> { co_return {}; };
    deps.appointmentsOf = services.appointmentsOf
        ? services.appointmentsOf
        : [](QString) -> QCoro::Task<QList<Appointment>> { co_return {}; };
    deps.isLabMember = services.isLabMember ? services.isLabMember : [] { return false; };
    deps.canSee = services.canSee ? services.canSee : [](const QString &) { return false; };
    deps.isolatedPhone = services.isolatedPhone ? services.isolatedPhone : [](const QString &phone) { return phone; };

    auto panel = std::make_shared<QPointer<CommandPalette>>();
    CommandPaletteCubit::Actions actions;
    actions.close = [panel] {
        if (*panel)
            ModalLayer::of(*panel).close(*panel);
    };
    actions.push = [opener](const QString &route) {
        if (opener)
            fireAndForget(AppScope::of(opener).router().push(route), QStringLiteral("CommandPalette"),
                          QStringLiteral("open ") + route);
    };
    actions.book = [opener](const QString &patientId) {
        if (opener)
            fireAndForget(
                [](QPointer<QWidget> screen, QString id) -> QCoro::Task<> {
                    if (!screen)
                        co_return;
                    auto booking = QuickActions::book(screen, id);
                    co_await std::move(booking);
                }(opener, patientId),
                QStringLiteral("CommandPalette"), QStringLiteral("book"));
    };
    // the writing actions open their dialogs over the palette
    actions.takePayment = [panel](const QString &patientId) -> QCoro::Task<bool> {
        if (!*panel)
            co_return false;
        auto paying = QuickActions::takePayment(*panel, patientId);
        co_return co_await std::move(paying);
    };
    actions.markNoShow = [panel](const QString &appointmentId) -> QCoro::Task<bool> {
        if (!*panel)
            co_return false;
        auto marking = QuickActions::markNoShow(*panel, appointmentId);
        co_return co_await std::move(marking);
    };

    auto *cubit = new CommandPaletteCubit(std::move(deps), std::move(actions));
    auto *palette = new CommandPalette(cubit, context);
    *panel = palette;
    auto shown = showModalPanel(context, palette, ModalLayer::Placement::top, CommandPalette::kBarrier);
    co_await std::move(shown);
}

} // namespace orvik
