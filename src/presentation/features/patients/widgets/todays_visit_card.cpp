#include "presentation/features/patients/widgets/todays_visit_card.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/widgets/patient_profile_layouts.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace orvik {

namespace {

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

} // namespace

TodaysVisitCard::TodaysVisitCard(QString patientId, PatientProfileReads reads, PatientProfileFormat format,
                                 std::function<void()> openPlans, QWidget *parent)
    : QWidget(parent), patientId_(std::move(patientId)), format_(std::move(format))
{
    setObjectName(QStringLiteral("todaysVisit"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);

    visitPart_ = new QWidget(inner);
    auto *visit = new QVBoxLayout(visitPart_);
    visit->setContentsMargins(0, 0, 0, 0);
    visit->setSpacing(tokens::space::xs);
    auto *header = new QHBoxLayout;
    header->setSpacing(tokens::space::xs);
    when_ = styledLabel(visitPart_, QString(), &RudodazaText::labelStrong, &RudodazaColors::brand, false);
    when_->setObjectName(QStringLiteral("todaysVisit:when"));
    of_ = styledLabel(visitPart_, QString(), &RudodazaText::label, &RudodazaColors::inkSoft, false);
    of_->setObjectName(QStringLiteral("todaysVisit:of"));
    time_ = styledLabel(visitPart_, QString(), &RudodazaText::label, &RudodazaColors::inkSoft, false);
    time_->setObjectName(QStringLiteral("todaysVisit:time"));
    header->addWidget(when_);
    header->addWidget(of_);
    header->addStretch(1);
    header->addWidget(time_);
    visit->addLayout(header);
    lines_ = new QWidget(visitPart_);
    auto *linesColumn = new QVBoxLayout(lines_);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(tokens::space::tight);
    visit->addWidget(lines_);
    visit->addWidget(Theme::hairline(visitPart_, &RudodazaColors::divider));
    auto *totalRow = new QHBoxLayout;
    totalLabel_ = styledLabel(visitPart_, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
    total_ = styledLabel(visitPart_, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
    total_->setObjectName(QStringLiteral("todaysVisit:total"));
    totalRow->addWidget(totalLabel_);
    totalRow->addStretch(1);
    totalRow->addWidget(total_);
    visit->addLayout(totalRow);
    unpriced_ = styledLabel(visitPart_, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    unpriced_->setObjectName(QStringLiteral("todaysVisit:unpriced"));
    visit->addWidget(unpriced_);
    column->addWidget(visitPart_);

    emptyPart_ = new QWidget(inner);
    auto *empty = new QHBoxLayout(emptyPart_);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(tokens::space::md);
    empty->addWidget(new IconView(glyph("receipt_long"), tokens::size::iconLg, &RudodazaColors::brand, emptyPart_), 0,
                     Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(tokens::space::xxs);
    emptyTitle_ = styledLabel(emptyPart_, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink);
    emptyTitle_->setObjectName(QStringLiteral("todaysVisit:emptyTitle"));
    emptyHint_ = styledLabel(emptyPart_, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
    words->addWidget(emptyTitle_);
    words->addWidget(emptyHint_);
    empty->addLayout(words, 1);
    column->addWidget(emptyPart_);

    button_ = new TextButton(QString(), inner, glyph("chevron_right", true), tokens::size::iconSm);
    button_->setObjectName(QStringLiteral("todaysVisit:plan"));
    button_->setLayoutDirection(Qt::LayoutDirectionAuto);
    connect(button_, &QPushButton::clicked, this, [openPlans] {
        if (openPlans)
            openPlans();
    });
    column->addWidget(button_, 0, Qt::AlignTrailing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(inner, this));
    hide();

    const QString id = patientId_;
    const PatientProfileReads copy = reads;
    live_ = liveProfileCard<TodaysVisitLoad>(
        reads, [copy, id] { return loadTodaysVisit(copy, id); }, load_, [this] { render(); });
}

TodaysVisitCard::~TodaysVisitCard() = default;

bool TodaysVisitCard::loaded() const
{
    return load_.has_value();
}

int TodaysVisitCard::loadsStarted() const
{
    return live_->loadsStarted();
}

QStringList TodaysVisitCard::shownTexts() const
{
    QStringList out;
    if (!load_)
        return out;
    for (const QLabel *label : findChildren<QLabel *>())
        if (label->isVisibleTo(this) && !label->text().isEmpty())
            out << label->text();
    for (const QWidget *widget : findChildren<QWidget *>())
        if (const auto *text = dynamic_cast<const DirectedText *>(widget); text && text->isVisibleTo(this))
            out << text->text();
    out << button_->text();
    return out;
}

void TodaysVisitCard::render()
{
    const auto texts = patientsTextsOf(this);
    if (!texts || !load_)
        return;
    const bool persian = isPersian(*texts);
    auto money = [this, persian](double amount) {
        return format_.money ? format_.money(persian, amount) : QString::number(amount);
    };
    for (QWidget *child : lines_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        lines_->layout()->removeWidget(child);
        child->deleteLater();
    }
    if (const auto &visit = load_->visit) {
        when_->setText(visit->appointmentAt ? texts->todaysVisitToday() : texts->todaysVisitNext());
        of_->setText(texts->todaysVisitOf(visit->visitNumber, visit->visitCount));
        time_->setVisible(visit->appointmentAt.has_value());
        if (visit->appointmentAt) {
            const QLocale locale(persian ? QLocale::Persian : QLocale::English);
            time_->setText(localDigits(locale.toString(visit->appointmentAt->toLocalTime().time(), QLocale::ShortFormat), persian));
        }
        for (const TreatmentPlanItem &item : visit->items) {
            auto *row = new QWidget(lines_);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(tokens::space::md);
            std::optional<QString> tooth;
            if (item.toothNumber && format_.tooth)
                tooth = format_.tooth(*item.toothNumber, persian);
            auto *what = new DirectedText(todaysVisitLineText(*texts, tooth, item.description), row,
                                          &RudodazaText::body, &RudodazaColors::ink);
            what->setDirected(false);
            line->addWidget(what, 1);
            const bool priced = item.fee > 0;
            auto *fee = styledLabel(row, priced ? money(item.fee) : texts->todaysVisitNotPriced(), &RudodazaText::body,
                                    priced ? &RudodazaColors::ink : &RudodazaColors::inkMuted, false);
            line->addWidget(fee, 0, Qt::AlignTop);
            lines_->layout()->addWidget(row);
        }
        totalLabel_->setText(texts->todaysVisitTotal());
        total_->setText(money(visit->subtotal()));
        const int unpriced = visit->unpricedCount();
        unpriced_->setVisible(unpriced > 0);
        unpriced_->setText(unpriced > 0 ? texts->todaysVisitUnpriced(unpriced) : QString());
        button_->setText(texts->todaysVisitOpenPlan());
        visitPart_->show();
        emptyPart_->hide();
    } else {
        switch (todaysVisitEmptyKind(load_->progress, load_->hasPlans)) {
        case TodaysVisitEmpty::allDone:
            emptyTitle_->setText(texts->todaysVisitAllDone());
            emptyHint_->setText(texts->todaysVisitAllDoneHint());
            button_->setText(texts->todaysVisitOpenPlan());
            break;
        case TodaysVisitEmpty::nothingLeft:
            emptyTitle_->setText(texts->todaysVisitNothingLeft());
            emptyHint_->setText(texts->todaysVisitNothingLeftHint());
            button_->setText(texts->todaysVisitOpenPlan());
            break;
        case TodaysVisitEmpty::noPlan:
            emptyTitle_->setText(texts->todaysVisitNoPlan());
            emptyHint_->setText(texts->todaysVisitNoPlanHint());
            button_->setText(texts->todaysVisitNewPlan());
            break;
        }
        visitPart_->hide();
        emptyPart_->show();
    }
    show();
}

void TodaysVisitCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace orvik
