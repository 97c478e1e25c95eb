#include "presentation/features/insurance/widgets/insurance_estimate_card.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/billing_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvik {

namespace {

// The sunken box the card's lines stand on.
class SunkenBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::mc(this).surfaceSunken);
        p.drawRoundedRect(QRectF(rect()), tokens::radius::lg, tokens::radius::lg);
    }
};

} // namespace

InsuranceEstimateCard::InsuranceEstimateCard(PayerEstimate estimate, bool alone, EstimateMoney money, QWidget *parent)
    : QWidget(parent), estimate_(std::move(estimate)), alone_(alone), money_(std::move(money))
{
    setObjectName(QStringLiteral("estimate:card"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new SunkenBox(this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md);
    column->setSpacing(tokens::space::xs);

    title_ = styledLabel(box, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("estimate:title"));
    aloneLine_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    aloneLine_->setObjectName(QStringLiteral("estimate:alone"));
    column->addWidget(title_);
    column->addWidget(aloneLine_);

    amounts_ = new QWidget(box);
    auto *split = new QHBoxLayout(amounts_);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(tokens::space::xl);
    const auto part = [this](QLabel *&label, QLabel *&amount, InkRole ink, const char *name) {
        auto *holder = new QWidget(amounts_);
        auto *stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(tokens::space::micro);
        label = styledLabel(holder, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted, false);
        amount = styledLabel(holder, QString(), &RudodazaText::title, ink, false);
        amount->setObjectName(QString::fromLatin1(name));
        stack->addWidget(label);
        stack->addWidget(amount);
        return holder;
    };
    split->addWidget(part(insurerLabel_, insurerAmount_, &RudodazaColors::brandDeep, "estimate:insurer"));
    split->addWidget(part(patientLabel_, patientAmount_, &RudodazaColors::accent, "estimate:patient"));
    split->addStretch(1);
    column->addWidget(amounts_);

    ceiling_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    ceiling_->setObjectName(QStringLiteral("estimate:ceiling"));
    limit_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::attentionInk);
    limit_->setObjectName(QStringLiteral("estimate:limit"));
    claimed_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    claimed_->setObjectName(QStringLiteral("estimate:claimed"));
    column->addWidget(ceiling_);
    column->addWidget(limit_);
    column->addWidget(claimed_);
    retranslate();
}

void InsuranceEstimateCard::setEstimate(PayerEstimate estimate, bool alone)
{
    estimate_ = std::move(estimate);
    alone_ = alone;
    retranslate();
}

void InsuranceEstimateCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (title_ && (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange))
        retranslate();
}

void InsuranceEstimateCard::retranslate()
{
    const auto texts = BillingTexts::of(this);
    if (!texts)
        return;
    const bool persian = isPersian(*texts);
    const auto money = [this, persian](double amount) {
        return money_ ? money_(persian, amount) : QString::number(amount, 'f', 2);
    };
    const InsuranceEstimate &e = estimate_.estimate;
    title_->setText(texts->estimateTitle(estimate_.payerName));
    aloneLine_->setText(texts->estimateAlone());
    aloneLine_->setVisible(alone_);
    const bool lines = !e.lines.isEmpty();
    amounts_->setVisible(lines);
    insurerLabel_->setText(texts->estimateInsurerPays());
    insurerAmount_->setText(money(e.insurerTotal));
    patientLabel_->setText(texts->estimatePatientPays());
    patientAmount_->setText(money(e.patientTotal));
    ceiling_->setVisible(lines && estimate_.ceilingLeft.has_value());
    if (estimate_.ceilingLeft)
        ceiling_->setText(texts->estimateCeilingRemaining(money(*estimate_.ceilingLeft)));
    // the referral's cap is the tighter limit: its note stands alone
    limit_->setVisible(lines && (e.cappedByReferral || e.cappedByCeiling));
    limit_->setText(e.cappedByReferral ? texts->estimateReferralLimited() : texts->estimateCeilingReached());
    claimed_->setVisible(estimate_.alreadyBilled > 0);
    claimed_->setText(texts->estimateLinesClaimed(estimate_.alreadyBilled));
    for (QLabel *label : {title_, aloneLine_, insurerLabel_, insurerAmount_, patientLabel_, patientAmount_, ceiling_,
                          limit_, claimed_})
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
}

InsuranceEstimateSection::InsuranceEstimateSection(EstimateMoney money, QWidget *parent)
    : QWidget(parent), money_(std::move(money))
{
    setObjectName(QStringLiteral("estimate:section"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(tokens::space::md);
    setVisible(false);
}

void InsuranceEstimateSection::setEstimates(const QList<PayerEstimate> &estimates)
{
    while (cards_.size() > estimates.size())
        delete cards_.takeLast();
    for (int i = 0; i < estimates.size(); ++i) {
        const bool alone = estimates[i].billedAlone || estimates.size() > 1;
        if (i < cards_.size()) {
            cards_[i]->setEstimate(estimates[i], alone);
            continue;
        }
        auto *card = new InsuranceEstimateCard(estimates[i], alone, money_, this);
        column_->addWidget(card);
        cards_ << card;
    }
    setVisible(!estimates.isEmpty());
}

} // namespace orvik
