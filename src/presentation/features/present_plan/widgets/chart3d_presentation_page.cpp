#include "presentation/features/present_plan/widgets/chart3d_presentation_page.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/chart_texts.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"
#include "presentation/features/chart/three_d/chart3d_snapshot.h"
#include "presentation/features/chart/three_d/chart3d_view.h"
#include "presentation/features/present_plan/bloc/present_plan_cubit.h"
#include "presentation/features/present_plan/rules/present_plan_rules.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kPresentScrollMs = 250;

MaterialIcon presentGlyph(const char *name) { return MaterialIcon{QString::fromLatin1(name)}; }

QToolButton *presentIconButton(QWidget *parent, const QString &name, const MaterialIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setMinimumSize(tokens::size::control, tokens::size::control);
    button->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    Theme::follow(button, [button, icon] { button->setIcon(icon.icon(Theme::mc(button).ink, tokens::size::iconMd)); });
    return button;
}

// One card of planned work: the tooth, its name and the work in plain words, painted in the page's
// direction inside a strip that runs left to right.
class PlanCardButton final : public QAbstractButton {
public:
    PlanCardButton(PlanCard card, ToothNumberingSystem numbering, QWidget *parent) :
        QAbstractButton(parent), card_(std::move(card)), numbering_(numbering)
    {
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(tokens::size::planCardHeight);
    }
    void setCurrent(bool current)
    {
        if (current_ == current)
            return;
        current_ = current;
        update();
    }
    const PlanCard &card() const { return card_; }
    QString title() const
    {
        const auto t = ChartTexts::of(this);
        return t->presentTooth(toothLabel(card_.tooth, numbering_, isPersian(*t)));
    }
    QString body() const { return planCardText(*ChartTexts::of(this), *AppLocalizations::of(this), card_); }
    QString name() const { return toothName(*ChartTexts::of(this), card_.tooth); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RudodazaColors &c = Theme::mc(this);
        const RudodazaText &tx = Theme::mt(this);
        const double line = current_ ? 2 : tokens::size::hairline;
        QPen pen(current_ ? c.brand : c.border);
        pen.setWidthF(line);
        p.setPen(pen);
        p.setBrush(c.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), tokens::radius::xl,
                          tokens::radius::xl);
        const QRect box = rect().adjusted(tokens::space::md, tokens::space::md, -tokens::space::md, -tokens::space::md);
        const Qt::LayoutDirection dir = layoutDirection();
        const auto t = ChartTexts::of(this);
        const QString started = card_.inProgress() ? t->presentStarted() : QString();
        const QFont head = Theme::font(this, tx.labelStrong, title());
        const QFont small = Theme::font(this, tx.meta, name());
        const QFontMetrics headM(head), smallM(small);
        int y = box.top();
        int startedWidth = 0;
        if (!started.isEmpty()) {
            p.setFont(small);
            p.setPen(c.brand);
            startedWidth = smallM.horizontalAdvance(started) + tokens::space::xs;
            const QRect at(box.left(), y, box.width(), headM.height());
            p.drawText(at, Qt::AlignVCenter | (dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight), started);
        }
        p.setFont(head);
        p.setPen(c.ink);
        const QString heading = headM.elidedText(title(), Qt::ElideRight, box.width() - startedWidth);
        QRect headBox(box.left(), y, box.width() - startedWidth, headM.height());
        if (dir == Qt::RightToLeft)
            headBox.moveRight(box.right());
        p.drawText(headBox, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, heading);
        y += headM.height();
        p.setFont(small);
        p.setPen(c.inkSoft);
        p.drawText(QRect(box.left(), y, box.width(), smallM.height()), Qt::AlignLeading | Qt::TextSingleLine,
                   smallM.elidedText(name(), Qt::ElideRight, box.width()));
        y += smallM.height() + tokens::space::xxs;
        const QFont bodyFont = Theme::font(this, tx.meta, body());
        const QFontMetrics bodyM(bodyFont);
        const QList<QString> lines = directedLines(body(), bodyFont, dir, box.width(), 2);
        p.setFont(bodyFont);
        p.setPen(c.ink);
        for (const QString &text : lines) {
            p.drawText(QRect(box.left(), y, box.width(), bodyM.height()), Qt::AlignLeading | Qt::TextSingleLine, text);
            y += bodyM.height();
        }
    }

private:
    PlanCard card_;
    ToothNumberingSystem numbering_;
    bool current_ = false;
};

} // namespace

Chart3DPresentationPage::Chart3DPresentationPage(Args args, QWidget *parent) : QWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("Chart3DPresentation"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::mc(this).surfaceSunken);
        setPalette(pal);
    });
    cubit_ = new PresentationCubit(args_.records, args_.primary, this);
    controller_ = new Chart3DController(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // header
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("present:header"));
    headerGrid_ = new QGridLayout(header_);
    headerGrid_->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, 0);
    headerGrid_->setHorizontalSpacing(tokens::space::xs);
    headerGrid_->setVerticalSpacing(tokens::space::xs);
    exit_ = presentIconButton(header_, QStringLiteral("present:exit"), presentGlyph("close"));
    connect(exit_, &QToolButton::clicked, this, &Chart3DPresentationPage::leave);
    auto *titles = new QWidget(header_);
    auto *titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    heading_ = styledLabel(titles, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    heading_->setObjectName(QStringLiteral("present:heading"));
    titleLabel_ = styledLabel(titles, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft, false);
    titleLabel_->setObjectName(QStringLiteral("present:title"));
    titleLabel_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    heading_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    titleLabel_->setVisible(!args_.title.isEmpty());
    titleColumn->addWidget(heading_);
    titleColumn->addWidget(titleLabel_);
    titles->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    switch_ = new SegmentedChoice(header_);
    switch_->setObjectName(QStringLiteral("present:switch"));
    switch_->addSegment(QStringLiteral("before"));
    switch_->addSegment(QStringLiteral("after"));
    switch_->setValue(QStringLiteral("before"));
    connect(switch_, &SegmentedChoice::chosen, this,
            [this](const QString &value) { cubit_->setAfter(value == QLatin1String("after")); });
    reset_ = presentIconButton(header_, QStringLiteral("present:reset"), presentGlyph("zoom_out_map"));
    connect(reset_, &QToolButton::clicked, controller_, &Chart3DController::reset);
    shareButton_ = presentIconButton(header_, QStringLiteral("present:share"), presentGlyph("share"));
    connect(shareButton_, &QToolButton::clicked, this, &Chart3DPresentationPage::share);
    headerGrid_->addWidget(exit_, 0, 0);
    headerGrid_->addWidget(titles, 0, 1);
    headerGrid_->addWidget(switch_, 0, 2);
    headerGrid_->addWidget(reset_, 0, 3);
    headerGrid_->addWidget(shareButton_, 0, 4);
    headerGrid_->setColumnStretch(1, 1);
    header_->installEventFilter(this);
    column->addWidget(header_);

    // chart
    auto *chartBox = new QWidget(this);
    auto *chartPad = new QVBoxLayout(chartBox);
    chartPad->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::xs);
    view_ = new Chart3DView(controller_, chartBox);
    chartPad->addWidget(view_);
    column->addWidget(chartBox, 1);

    // strip: left to right in every language, each card's text in the page's direction
    stripRow_ = new QWidget(this);
    stripRow_->setObjectName(QStringLiteral("present:strip"));
    stripRow_->setLayoutDirection(Qt::LeftToRight);
    auto *strip = new QHBoxLayout(stripRow_);
    strip->setContentsMargins(tokens::space::xs, tokens::space::xxs, tokens::space::xs, tokens::space::md);
    strip->setSpacing(0);
    previous_ = presentIconButton(stripRow_, QStringLiteral("present:previous"), presentGlyph("chevron_left"));
    next_ = presentIconButton(stripRow_, QStringLiteral("present:next"), presentGlyph("chevron_right"));
    play_ = presentIconButton(stripRow_, QStringLiteral("present:play"), presentGlyph("play_arrow"));
    connect(previous_, &QToolButton::clicked, cubit_, &PresentationCubit::previous);
    connect(next_, &QToolButton::clicked, cubit_, &PresentationCubit::next);
    connect(play_, &QToolButton::clicked, cubit_, &PresentationCubit::togglePlay);
    list_ = new QScrollArea(stripRow_);
    list_->setObjectName(QStringLiteral("present:cards"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFixedHeight(tokens::size::planCardHeight);
    list_->setWidgetResizable(true);
    // the strip lies on the page's sunken surface; only the cards are filled
    list_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    list_->viewport()->setAutoFillBackground(false);
    auto *cardsBox = new QWidget;
    cardsBox->setObjectName(QStringLiteral("present:cardRow"));
    cardsBox->setAutoFillBackground(false);
    cardRow_ = new QHBoxLayout(cardsBox);
    cardRow_->setContentsMargins(0, 0, 0, 0);
    cardRow_->setSpacing(tokens::space::xs);
    for (qsizetype i = 0; i < cubit_->cards().size(); ++i) {
        auto *card = new PlanCardButton(cubit_->cards().at(i), args_.numbering, cardsBox);
        card->setObjectName(QStringLiteral("present:card:%1").arg(i));
        connect(card, &QAbstractButton::clicked, this, [this, i] { cubit_->goTo(static_cast<int>(i)); });
        cardRow_->addWidget(card);
        cards_ << card;
    }
    cardRow_->addStretch(1);
    list_->setWidget(cardsBox);
    list_->viewport()->installEventFilter(this);
    strip->addWidget(previous_);
    strip->addWidget(list_, 1);
    strip->addWidget(next_);
    strip->addWidget(play_);
    empty_ = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::inkSoft, true);
    empty_->setObjectName(QStringLiteral("present:empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    const bool hasCards = !cubit_->cards().isEmpty();
    stripRow_->setVisible(hasCards);
    empty_->setVisible(!hasCards);
    column->addWidget(stripRow_);
    column->addWidget(empty_);

    cubit_->frame = [this](int tooth, double fit) { controller_->frameTooth(tooth, fit); };
    connect(cubit_, &PresentationCubit::stateChanged, this, &Chart3DPresentationPage::render);
    retranslate();
    render();
    setFocus(Qt::OtherFocusReason);
}

Chart3DPresentationPage::~Chart3DPresentationPage()
{
    // the cubit's frame calls reach the controller, which goes with the page
    cubit_->frame = {};
}

void Chart3DPresentationPage::render()
{
    const PresentationState &s = cubit_->state();
    Chart3DViewInputs inputs;
    inputs.records = cubit_->shownRecords();
    inputs.primary = args_.primary;
    inputs.numbering = args_.numbering;
    inputs.quick = false;
    inputs.onTooth = [this](int tooth) { cubit_->tapTooth(tooth); };
    inputs.selectedTooth = s.selectedTooth;
    inputs.aspectRatio = 1.5;
    inputs.keyboard = false;
    view_->setInputs(std::move(inputs));
    switch_->setValue(s.after ? QStringLiteral("after") : QStringLiteral("before"));
    shareButton_->setEnabled(!s.sharing);
    for (qsizetype i = 0; i < cards_.size(); ++i)
        static_cast<PlanCardButton *>(cards_[i])->setCurrent(i == s.current);
    const auto t = ChartTexts::of(this);
    play_->setToolTip(s.playing ? t->presentStop() : t->presentPlay());
    play_->setAccessibleName(play_->toolTip());
    const MaterialIcon playGlyph = presentGlyph(s.playing ? "stop" : "play_arrow");
    play_->setIcon(playGlyph.icon(Theme::mc(play_).ink, tokens::size::iconMd));
    scrollToCurrent();
}

void Chart3DPresentationPage::scrollToCurrent()
{
    const int i = cubit_->state().current;
    if (i < 0 || !list_->isVisible())
        return;
    QScrollBar *bar = list_->horizontalScrollBar();
    const double target = planStripScrollTarget(i, cardWidth_, list_->viewport()->width(), bar->maximum());
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kPresentScrollMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(static_cast<int>(target));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void Chart3DPresentationPage::retranslate()
{
    const auto t = ChartTexts::of(this);
    exit_->setToolTip(t->presentExit());
    exit_->setAccessibleName(t->presentExit());
    heading_->setText(t->presentHeader());
    // a name of the other script reads in its own direction at the page's start
    titleLabel_->setText(QChar(0x2068) + args_.title + QChar(0x2069));
    switch_->setLabel(QStringLiteral("before"), t->presentBefore());
    switch_->setLabel(QStringLiteral("after"), t->presentAfter());
    reset_->setToolTip(t->chart3dResetView());
    reset_->setAccessibleName(t->chart3dResetView());
    shareButton_->setToolTip(t->presentShare());
    shareButton_->setAccessibleName(t->presentShare());
    previous_->setToolTip(t->presentPrevious());
    previous_->setAccessibleName(t->presentPrevious());
    next_->setToolTip(t->presentNext());
    next_->setAccessibleName(t->presentNext());
    empty_->setText(t->presentEmpty());
    for (QAbstractButton *card : cards_) {
        auto *plan = static_cast<PlanCardButton *>(card);
        card->setLayoutDirection(layoutDirection());
        card->setAccessibleName(plan->title() + QStringLiteral(", ") + plan->body());
        card->update();
    }
    render();
}

void Chart3DPresentationPage::placeSwitch()
{
    const bool inRow = planSwitchInHeaderRow(header_->width());
    if (inRow == switchInRow_)
        return;
    switchInRow_ = inRow;
    headerGrid_->removeWidget(switch_);
    if (inRow)
        headerGrid_->addWidget(switch_, 0, 2);
    else
        headerGrid_->addWidget(switch_, 1, 0, 1, 5, Qt::AlignLeading);
}

bool Chart3DPresentationPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == header_) {
            placeSwitch();
        } else if (watched == list_->viewport()) {
            cardWidth_ = planCardWidth(list_->viewport()->width());
            for (QAbstractButton *card : cards_)
                card->setFixedWidth(static_cast<int>(cardWidth_));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Chart3DPresentationPage::keyPressEvent(QKeyEvent *event)
{
    // the arrows keep their meaning in both directions
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        cubit_->next();
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        cubit_->previous();
        break;
    case Qt::Key_Space:
        cubit_->togglePlay();
        break;
    case Qt::Key_Escape:
        leave();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Chart3DPresentationPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}

void Chart3DPresentationPage::leave()
{
    if (args_.onExit)
        args_.onExit();
    else
        close();
}

void Chart3DPresentationPage::share()
{
    if (!controller_->camera() || cubit_->state().sharing)
        return;
    const QSize size = planShareSize(controller_->viewport());
    Chart3DSnapshot::Options options;
    options.fa = isPersian(*ChartTexts::of(this));
    options.width = size.width();
    options.height = size.height();
    options.numbers = false;
    options.primary = args_.primary;
    options.selectedTooth = cubit_->state().selectedTooth;
    options.settings = controller_->settings();
    const ToothNumberingSystem numbering = args_.numbering;
    QPointer<Chart3DPresentationPage> self(this);
    auto sharing = cubit_->share(
        [numbering, options](QList<ClinicalRecord> records) {
            return Chart3DSnapshot::png(std::move(records), numbering, options);
        },
        args_.share, args_.shareFolder,
        [self](std::exception_ptr error) {
            if (self)
                showAppError(self, error);
        });
    Q_UNUSED(sharing);
}

} // namespace orvik
