#include "presentation/features/flow_board/widgets/board_status_sheet.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/features/flow_board/widgets/board_widgets.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/today/rules/today_view_model.h"
#include "presentation/features/today/widgets/today_timeline.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

QColor tinted(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QString encode(const BoardStatusChoice &choice)
{
    return (choice.isVisit ? QStringLiteral("visit:") : QStringLiteral("answer:")) + choice.value;
}

std::optional<BoardStatusChoice> decode(const QString &text)
{
    if (text.startsWith(QLatin1String("visit:")))
        return BoardStatusChoice{true, text.mid(6)};
    if (text.startsWith(QLatin1String("answer:")))
        return BoardStatusChoice{false, text.mid(7)};
    return std::nullopt;
}

// The declined-answer question: a title, the question, Cancel and the filled "Check in anyway".
class DeclinedCheckInDialog : public QWidget {
public:
    DeclinedCheckInDialog(const QString &name, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("board:declinedDialog"));
        const auto texts = ScheduleTexts::of(parent);
        auto *column = dialogColumn(this, tokens::size::dialog);
        auto *title = new DirectedText(texts->boardDeclinedTitle(), this, &RudodazaText::heading, &RudodazaColors::ink);
        title->setObjectName(QStringLiteral("board:declinedTitle"));
        column->addWidget(title);
        auto *question = new DirectedText(texts->boardDeclinedQuestion(name), this, &RudodazaText::body,
                                          &RudodazaColors::inkSoft);
        question->setObjectName(QStringLiteral("board:declinedQuestion"));
        column->addWidget(question);
        auto *cancel = new TextButton(texts->boardCancel(), this);
        cancel->setObjectName(QStringLiteral("board:declinedCancel"));
        auto *yes = new PrimaryButton(texts->boardCheckInAnyway(), this);
        yes->setObjectName(QStringLiteral("board:declinedCheckIn"));
        column->addLayout(dialogButtonRow(cancel, yes));
        connect(cancel, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
        connect(yes, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
        setFocusProxy(cancel);
    }

protected:
    void paintEvent(QPaintEvent *) override { paintDialogSurface(this); }
};

} // namespace

// --- BoardChoiceChip ---

BoardChoiceChip::BoardChoiceChip(const QString &label, const MaterialIcon &icon, const QColor &colour, QWidget *parent)
    : QAbstractButton(parent), icon_(icon), colour_(colour)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize BoardChoiceChip::sizeHint() const
{
    const QFontMetrics fm(Theme::font(this, Theme::mt(this).chip, text()));
    const int w = tokens::space::md + tokens::size::iconXs + tokens::space::tight + fm.horizontalAdvance(text())
                  + tokens::space::md;
    // the pill is drawn a chip high, inside a touch target of a row's height
    return QSize(w, tokens::size::rowHeight);
}

void BoardChoiceChip::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - tokens::size::chip) / 2.0;
    const QRectF pill(0.5, top + 0.5, width() - 1.0, tokens::size::chip - 1.0);
    const double r = tokens::radius::pill(pill.height());
    p.setPen(QPen(hasFocus() ? c.brand : (isChecked() ? colour_ : c.border),
                  hasFocus() ? tokens::stroke::ring : tokens::size::hairline));
    p.setBrush(isChecked() ? tinted(colour_, 0.16) : (underMouse() ? c.hover : c.surface));
    p.drawRoundedRect(pill, r, r);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto place = [&](int from, int w) { return rtl ? width() - from - w : from; };
    int x = tokens::space::md;
    p.setPen(colour_);
    p.setFont(icon_.font(tokens::size::iconXs));
    p.drawText(QRect(place(x, tokens::size::iconXs), 0, tokens::size::iconXs, height()), Qt::AlignCenter,
               icon_.glyph());
    x += tokens::size::iconXs + tokens::space::tight;
    const QFont font = Theme::font(this, Theme::mt(this).chip, text());
    const int w = QFontMetrics(font).horizontalAdvance(text());
    p.setFont(font);
    p.setPen(c.ink);
    p.drawText(QRect(place(x, w), 0, w, height()), Qt::AlignCenter, text());
}

void BoardChoiceChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// --- BoardStatusSheet ---

BoardStatusSheet::BoardStatusSheet(const Appointment &appointment, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("board:statusSheet"));
    const auto texts = ScheduleTexts::of(parent);
    const auto kit = KitTexts::of(parent);
    const bool fa = isPersian(*texts);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *canvas = new QWidget(scroll);
    auto *centred = new QHBoxLayout(canvas);
    centred->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(canvas);
    body->setMaximumWidth(tokens::size::sheetColumn);
    centred->addStretch(1);
    centred->addWidget(body, 100);
    centred->addStretch(1);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::lg);
    column->setSpacing(tokens::space::xs);
    summary_ = joinParts({boardPatientName(appointment), localDigits(todayTimeOfDay(appointment.startTime, fa), fa),
                          localDigits(appointment.operatoryId, fa)},
                         fa);
    auto *line = new DirectedText(summary_, body, &RudodazaText::meta, &RudodazaColors::inkMuted);
    line->setObjectName(QStringLiteral("board:sheetSummary"));
    line->setDirected(false);
    column->addWidget(line);

    const auto section = [&](const QString &heading, const char *name) {
        column->addWidget(styledLabel(body, heading, &RudodazaText::heading, &RudodazaColors::ink, false));
        auto *wrap = new QWidget(body);
        wrap->setObjectName(QString::fromLatin1(name));
        column->addWidget(wrap);
        return new WrapLayout(wrap, tokens::space::xs, 0);
    };
    const auto add = [this](WrapLayout *layout, BoardChoiceChip *chip, const BoardStatusChoice &choice, bool selected) {
        chip->setObjectName(encode(choice));
        chip->setChecked(selected);
        layout->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, choice] {
            // the glass body around this sheet is the panel on top of the layer
            ModalLayer &layer = ModalLayer::of(this);
            layer.close(layer.top(), QVariant(encode(choice)));
        });
    };

    WrapLayout *statuses = section(texts->boardVisitStatus(), "board:sheetStatuses");
    const QString current = VisitStatus::normalize(appointment.visitStatus);
    for (const QString &status : TodayStatusMenu::statuses())
        add(statuses,
            new BoardChoiceChip(VisitStatusVisuals::label(*kit, status), VisitStatusVisuals::icon(status),
                                VisitStatusVisuals::color(parent, status), body),
            {true, status}, status == current);

    WrapLayout *answers = section(texts->boardPatientAnswer(), "board:sheetAnswers");
    const QString answer = ConfirmationStatus::effective(appointment.confirmationStatus, appointment.visitStatus);
    for (const QString &a : {ConfirmationStatus::unconfirmed, ConfirmationStatus::sent, ConfirmationStatus::confirmed,
                             ConfirmationStatus::declined, ConfirmationStatus::leftMessage})
        add(answers,
            new BoardChoiceChip(boardAnswerLabel(*texts, a), boardAnswerIcon(a),
                                VisitStatusVisuals::confirmationColor(parent, a), body),
            {false, a}, a == answer);
    column->addStretch(1);
    scroll->setWidget(canvas);
    // as tall as its chips, up to two thirds of the window; beyond that it scrolls
    const int needed = body->heightForWidth(tokens::size::sheetColumn) > 0
                           ? body->heightForWidth(tokens::size::sheetColumn)
                           : body->sizeHint().height();
    const int cap = parent && parent->window() ? parent->window()->height() * 2 / 3 : needed;
    scroll->setMinimumHeight(std::min(needed, cap));
    if (auto *first = chip(true, current))
        setFocusProxy(first);
}

BoardChoiceChip *BoardStatusSheet::chip(bool isVisit, const QString &value) const
{
    return findChild<BoardChoiceChip *>(encode({isVisit, value}));
}

QCoro::Task<std::optional<BoardStatusChoice>> showBoardStatusSheet(QWidget *context, Appointment appointment)
{
    auto *sheet = new BoardStatusSheet(appointment, context);
    auto showing = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return decode(answer->toString());
}

QCoro::Task<bool> confirmDeclinedCheckIn(QWidget *context, QString name)
{
    auto *dialog = new DeclinedCheckInDialog(name, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

} // namespace orvik
