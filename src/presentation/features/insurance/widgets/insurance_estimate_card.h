#pragma once

#include "domain/insurance/insurance_estimator.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace orvik {

// How an amount reads: in the clinic's currency and format, with Persian digits in Persian.
using EstimateMoney = std::function<QString(bool persian, double amount)>;

// One insurer's estimate on the sunken surface: the title, the "alone" line, what the insurer and the patient
// pay, the ceiling left, the note of a limit that was hit, and how many lines a claim already holds.
class InsuranceEstimateCard : public QWidget {
public:
    InsuranceEstimateCard(PayerEstimate estimate, bool alone, EstimateMoney money, QWidget *parent = nullptr);
    void setEstimate(PayerEstimate estimate, bool alone);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PayerEstimate estimate_;
    bool alone_;
    EstimateMoney money_;
    QLabel *title_ = nullptr;
    QLabel *aloneLine_ = nullptr;
    QWidget *amounts_ = nullptr;
    QLabel *insurerLabel_ = nullptr;
    QLabel *insurerAmount_ = nullptr;
    QLabel *patientLabel_ = nullptr;
    QLabel *patientAmount_ = nullptr;
    QLabel *ceiling_ = nullptr;
    QLabel *limit_ = nullptr;
    QLabel *claimed_ = nullptr;
};

// A column of estimate cards, one per insurer, in order; nothing at all without estimates. Every card is
// marked "alone" when there is more than one insurer. New estimates update the cards in place.
class InsuranceEstimateSection : public QWidget {
public:
    explicit InsuranceEstimateSection(EstimateMoney money, QWidget *parent = nullptr);
    void setEstimates(const QList<PayerEstimate> &estimates);
    QList<InsuranceEstimateCard *> cards() const { return cards_; }

private:
    EstimateMoney money_;
    QVBoxLayout *column_ = nullptr;
    QList<InsuranceEstimateCard *> cards_;
};

} // namespace orvik
