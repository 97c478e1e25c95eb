#include "presentation/features/today/widgets/insurance_expiring_sheet.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "l10n/areas/today_texts.h"
#include "l10n/areas/worklist_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/glass_surface.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

bool persianOf(const QWidget *view)
{
    const auto texts = TodayTexts::of(view);
    return texts && isPersian(*texts);
}

// The bottom sheet's ground: the glass body centred at most 560 wide; a press beside it dismisses.
class CentredSheetPanel : public ModalPanel {
public:
    explicit CentredSheetPanel(QWidget *content)
    {
        setObjectName(QStringLiteral("today:insuranceSheetPanel"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        body_ = new GlassSheetBody(content, this);
        body_->setMaximumWidth(tokens::size::sheetColumn);
        row->addStretch(1);
        row->addWidget(body_, 100);
        row->addStretch(1);
    }
    QWidget *body() const { return body_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int w = std::min(width, tokens::size::sheetColumn);
        return body_->hasHeightForWidth() ? body_->heightForWidth(w) : body_->sizeHint().height();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!body_->geometry().contains(event->position().toPoint()))
            closeWith();
    }

private:
    QWidget *body_ = nullptr;
};

} // namespace

InsuranceExpiringSheet::InsuranceExpiringSheet(Load load, std::function<void(const QString &)> onChosen,
                                               QWidget *parent)
    : QWidget(parent), load_(std::move(load)), onChosen_(std::move(onChosen))
{
    setObjectName(QStringLiteral("today:insuranceSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::lg);
    column->setSpacing(tokens::space::md);
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(tokens::space::xs);
    headerRow->addWidget(new IconView(MaterialIcon{QStringLiteral("shield")}, tokens::size::iconMd,
                                      &RudodazaColors::inkMuted, this));
    header_ = styledLabel(this, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    header_->setObjectName(QStringLiteral("today:insuranceHeader"));
    headerRow->addWidget(header_, 1);
    column->addLayout(headerRow);

    auto *stackBox = new QWidget(this);
    stack_ = new QStackedLayout(stackBox);
    auto *spinnerBox = new QWidget(stackBox);
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage,
                                          &RudodazaColors::brand, spinnerBox),
                          0, Qt::AlignCenter);
    stack_->addWidget(spinnerBox);
    message_ = styledLabel(stackBox, QString(), &RudodazaText::body, &RudodazaColors::inkMuted);
    message_->setObjectName(QStringLiteral("today:insuranceMessage"));
    stack_->addWidget(message_);
    auto *scroll = new QScrollArea(stackBox);
    scroll_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll);
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(tokens::space::xs);
    scroll->setWidget(list_);
    stack_->addWidget(scroll);
    column->addWidget(stackBox, 1);

    // the texts come once the sheet stands under a catalogue (when it is shown)
    shown_ = QStringLiteral("loading");
}

QString InsuranceExpiringSheet::headerText() const
{
    return header_->text();
}

QString InsuranceExpiringSheet::messageText() const
{
    return stack_->currentWidget() == message_ ? message_->text() : QString();
}

void InsuranceExpiringSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto texts = TodayTexts::of(this))
        header_->setText(texts->todayAlertInsuranceExpiring());
    if (started_)
        return;
    started_ = true;
    QCoro::connect(run(QPointer<InsuranceExpiringSheet>(this), load_), this, [] {});
}

QCoro::Task<> InsuranceExpiringSheet::run(QPointer<InsuranceExpiringSheet> self, Load load)
{
    std::optional<ExpiringCoverageRows> rows;
    try {
        auto loading = load();
        rows = co_await std::move(loading);
    } catch (...) {
        rows.reset();
    }
    if (!self)
        co_return;
    if (!rows) {
        self->shown_ = QStringLiteral("failed");
        if (const auto shared = WorklistTexts::of(self))
            self->message_->setText(shared->worklistLoadFailed());
        Theme::styleText(self->message_, &RudodazaText::bodyStrong, &RudodazaColors::alertInk);
        self->stack_->setCurrentWidget(self->message_);
        co_return;
    }
    self->showRows(*rows);
}

void InsuranceExpiringSheet::showRows(const ExpiringCoverageRows &rows)
{
    if (rows.rows.isEmpty()) {
        shown_ = QStringLiteral("empty");
        if (const auto shared = WorklistTexts::of(this))
            message_->setText(shared->worklistNothingToFollowUp());
        stack_->setCurrentWidget(message_);
        return;
    }
    shown_ = QStringLiteral("rows");
    for (const ExpiringCoverage &row : rows.rows) {
        QWidget *c = card(row, rows.familyComing.value(row.coverage.id));
        listColumn_->addWidget(c);
        cards_.append(c);
    }
    listColumn_->addStretch(1);
    stack_->setCurrentIndex(2);
    // as tall as its cards, up to two thirds of the window; beyond that the list scrolls
    const int cap = window() ? window()->height() * 2 / 3 : list_->sizeHint().height();
    scroll_->setMinimumHeight(std::min(list_->sizeHint().height(), cap));
    for (QWidget *w = this; w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}

QString InsuranceExpiringSheet::coverageLine(const QString &validUntil, const ExpiringCoverage &row, bool persian)
{
    const QString payer = row.coverage.nameFor(persian);
    if (row.expired)
        return payer;
    return joinParts({payer, validUntil}, persian);
}

QString InsuranceExpiringSheet::familyNames(const QStringList &names, bool persian)
{
    QStringList isolated;
    for (const QString &name : names)
        isolated << QChar(0x2068) + name + QChar(0x2069);
    return joinParts(isolated, persian);
}

QWidget *InsuranceExpiringSheet::card(const ExpiringCoverage &row, const QStringList &family)
{
    const auto texts = TodayTexts::of(this);
    const bool persian = persianOf(this);
    auto *body = new QWidget;
    auto *line = new QHBoxLayout(body);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(tokens::space::md);
    auto *words = new QVBoxLayout;
    words->setSpacing(tokens::space::xxs);
    auto *title = new DirectedText(row.patientName, body, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("today:coverageName"));
    title->setMaxLines(1);
    words->addWidget(title);
    QString validUntil;
    if (texts && row.coverage.expiryDate)
        validUntil = texts->todayValidUntil(AppDate::formatFor(row.coverage.expiryDate->toLocalTime().date(), persian));
    auto *payer = new DirectedText(coverageLine(validUntil, row, persian), body, &RudodazaText::meta,
                                   &RudodazaColors::inkMuted);
    payer->setObjectName(QStringLiteral("today:coverageLine"));
    payer->setDirected(false);
    payer->setMaxLines(2);
    words->addWidget(payer);
    if (!family.isEmpty() && texts) {
        auto *members = new DirectedText(texts->todayFamilyComing(familyNames(family, persian)), body,
                                         &RudodazaText::meta, &RudodazaColors::brand);
        members->setObjectName(QStringLiteral("today:coverageFamily"));
        members->setDirected(false);
        members->setMaxLines(2);
        words->addWidget(members);
    }
    line->addLayout(words, 1);
    if (row.expired && texts) {
        auto *chip = new StatusChip(texts->todayExpired(), Theme::mc(this).alertInk, std::nullopt, body);
        chip->setObjectName(QStringLiteral("today:coverageExpired"));
        line->addWidget(chip, 0, Qt::AlignVCenter);
    }
    const QString patientId = row.coverage.patientId;
    auto *card = new AppCard(body, list_, QMargins(tokens::space::lg, tokens::space::md, tokens::space::lg,
                                                   tokens::space::md),
                             [this, patientId] {
                                 if (onChosen_)
                                     onChosen_(patientId);
                             });
    card->setObjectName(QStringLiteral("today:coverageCard"));
    card->setAccessibleName(row.patientName);
    return card;
}

QCoro::Task<> showInsuranceExpiringSheet(QWidget *context, InsuranceExpiringSheet::Load load,
                                         std::function<void(const QString &)> onChosen)
{
    auto chosen = std::make_shared<std::optional<QString>>();
    auto panel = std::make_shared<QPointer<ModalPanel>>();
    auto *sheet = new InsuranceExpiringSheet(std::move(load), [chosen, panel](const QString &id) {
        *chosen = id;
        if (*panel)
            (*panel)->closeWith();
    });
    auto *ground = new CentredSheetPanel(sheet);
    *panel = ground;
    auto showing = showModalPanel(context, ground, ModalLayer::Placement::bottom);
    co_await std::move(showing);
    // closed first, so that going back from the patient's page returns to the page, not to the sheet
    if (*chosen && onChosen)
        onChosen(**chosen);
}

} // namespace orvik
