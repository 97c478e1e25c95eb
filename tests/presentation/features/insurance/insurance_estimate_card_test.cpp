#include "core/utils/money.h"
#include "presentation/features/insurance/widgets/insurance_estimate_card.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

EstimateMoney dollars()
{
    return [](bool persian, double amount) { return QStringLiteral("$") + formatMoney(persian, amount); };
}

PayerEstimate estimate(const QString &payer, int lines, double insurer, double patient,
                       std::optional<double> ceiling = std::nullopt, int billed = 0)
{
    PayerEstimate e;
    e.payerName = payer;
    for (int i = 0; i < lines; ++i)
        e.estimate.lines << LineEstimate{};
    e.estimate.insurerTotal = insurer;
    e.estimate.patientTotal = patient;
    e.ceilingLeft = ceiling;
    e.alreadyBilled = billed;
    return e;
}

// The shown text of a card's line, empty when the line is hidden.
QString shown(const QWidget *card, const char *name)
{
    const auto *label = card->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisibleTo(card->window()) ? label->text() : QString();
}

} // namespace

// What each card says: its amounts only with lines, the ceiling left even at zero, one limit note (the
// referral's before the ceiling's), and the lines a claim already holds.
TEST(InsuranceEstimateCard, WhatACardSaysInBothLanguages)
{
    PayerEstimate limited = estimate("Alborz", 2, 400, 600, 0.0);
    limited.estimate.cappedByCeiling = true;
    limited.estimate.cappedByReferral = true;
    PayerEstimate capped = estimate("Alborz", 2, 1000, 200, 0.0);
    capped.estimate.cappedByCeiling = true;
    const struct {
        const char *name;
        const char *language;
        PayerEstimate estimate;
        QString title, insurer, patient, ceiling, limit, claimed;
    } rows[] = {
        {"all claimed", "en", estimate("Alborz", 0, 0, 0, 500.0, 3), "Insurance estimate \u2014 Alborz", "", "", "", "",
         "3 lines are already on a claim to this insurer and are not in this estimate."},
        {"one claimed", "en", estimate("Alborz", 2, 140, 60, std::nullopt, 1), "Insurance estimate \u2014 Alborz",
         "$140", "$60", "", "", "1 line is already on a claim to this insurer and is not in this estimate."},
        {"a ceiling left of zero, reached", "en", capped, "Insurance estimate \u2014 Alborz", "$1,000", "$200",
         "Ceiling remaining: $0", "Annual ceiling reached \u2014 the excess is the patient's.", ""},
        {"the referral's limit before the ceiling's", "en", limited, "Insurance estimate \u2014 Alborz", "$400",
         "$600", "Ceiling remaining: $0",
         "Limited to the referral letter's approved amount \u2014 the excess is the patient's.", ""},
        {"Persian", "fa", estimate("البرز", 2, 1500, 500, 300.0, 2), "برآورد بیمه \u2014 البرز", "$۱٬۵۰۰",
         "$۵۰۰", "ماندهٔ سقف تعهد: $۳۰۰", "",
         "۲ خدمت از این طرح پیش\u200Cتر در مطالبهٔ بیمه از همین بیمه\u200Cگر آمده و در این برآورد حساب نشده است."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::PageHost host(QString::fromLatin1(row.language), QSize(520, 260));
        auto *column = new QVBoxLayout(&host);
        auto *card = new InsuranceEstimateCard(row.estimate, false, dollars(), &host);
        column->addWidget(card);
        column->addStretch();
        host.show();
        test::drainEvents();
        EXPECT_EQ(shown(card, "estimate:title"), row.title);
        EXPECT_EQ(shown(card, "estimate:alone"), QString());
        EXPECT_EQ(shown(card, "estimate:insurer"), row.insurer);
        EXPECT_EQ(shown(card, "estimate:patient"), row.patient);
        EXPECT_EQ(shown(card, "estimate:ceiling"), row.ceiling);
        EXPECT_EQ(shown(card, "estimate:limit"), row.limit);
        EXPECT_EQ(shown(card, "estimate:claimed"), row.claimed);
    }
}

// The section shows nothing without estimates, and with two insurers every card says it holds if billed to
// that insurer alone; new estimates update the cards in place.
TEST(InsuranceEstimateSection, OneCardPerInsurerAloneWhenThereAreTwo)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const bool fa = QByteArray(language) == "fa";
        test::PageHost host(QString::fromLatin1(language), QSize(560, 520));
        auto *column = new QVBoxLayout(&host);
        auto *section = new InsuranceEstimateSection(dollars(), &host);
        column->addWidget(section);
        column->addStretch();
        host.show();
        section->setEstimates({});
        test::drainEvents();
        EXPECT_FALSE(section->isVisible());

        section->setEstimates({estimate(fa ? "البرز" : "Alborz", 2, 700, 300, 1200.0)});
        test::drainEvents();
        ASSERT_EQ(section->cards().size(), 1);
        EXPECT_EQ(shown(section->cards()[0], "estimate:alone"), QString());

        section->setEstimates({estimate(fa ? "البرز" : "Alborz", 2, 700, 300, 1200.0),
                               estimate(fa ? "دانا" : "Dana", 2, 500, 500, std::nullopt, 1)});
        test::drainEvents();
        ASSERT_EQ(section->cards().size(), 2);
        const QPointer<InsuranceEstimateCard> first = section->cards()[0];
        for (InsuranceEstimateCard *card : section->cards())
            EXPECT_EQ(shown(card, "estimate:alone"),
                      fa ? QStringLiteral("اگر فقط از همین بیمه\u200Cگر مطالبه شود")
                         : QStringLiteral("If billed to this insurer alone"));
        test::renderToPng(&host, QStringLiteral("insurance_estimate_two_insurers_") + QString::fromLatin1(language),
                          QSize(560, 520));

        section->setEstimates({estimate(fa ? "البرز" : "Alborz", 1, 350, 150, 1200.0)});
        test::drainEvents();
        ASSERT_EQ(section->cards().size(), 1);
        EXPECT_EQ(section->cards()[0], first.data()) << "the card stays; it shows the new figures";
        EXPECT_EQ(shown(section->cards()[0], "estimate:insurer"), fa ? QStringLiteral("$۳۵۰") : QStringLiteral("$350"));
    }
}
