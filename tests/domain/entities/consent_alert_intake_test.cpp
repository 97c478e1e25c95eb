#include "domain/entities/alert.h"
#include "domain/entities/consent.h"
#include "domain/entities/intake_form.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvik;

namespace {

QDateTime at(int hour)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, 0), Qt::UTC);
}

Alert alert(const char *id, AlertKind kind, int hour, bool critical = false)
{
    Alert a;
    a.id = QString::fromLatin1(id);
    a.kind = kind;
    a.raisedAt = at(hour);
    if (critical)
        a.args.insert(QStringLiteral("critical"), true);
    return a;
}

} // namespace

TEST(Consent, CustomTitleOnlyWhenItSaysMoreThanTheType)
{
    struct Case {
        ConsentType type;
        QString title;
        std::optional<QString> custom;
    };
    const Case cases[] = {
        {ConsentType::privacy, QStringLiteral("رضایت حریم خصوصی"), std::nullopt},
        {ConsentType::privacy, QStringLiteral(" Privacy / data consent "), std::nullopt},
        {ConsentType::treatment, QStringLiteral("Photo release "), QStringLiteral("Photo release")},
        {ConsentType::general, QStringLiteral("   "), std::nullopt},
        // Another type's title is still more than this type says.
        {ConsentType::general, QStringLiteral("Treatment consent"), QStringLiteral("Treatment consent")},
    };
    for (const Case &c : cases) {
        Consent consent;
        consent.type = c.type;
        consent.title = c.title;
        EXPECT_EQ(consent.customTitle(), c.custom) << c.title.toStdString();
    }
    Consent consent;
    consent.type = ConsentType::financial;
    EXPECT_EQ(consent.listTitle(true), QStringLiteral("توافق مالی"));
    EXPECT_EQ(consent.listTitle(false), QStringLiteral("Financial agreement"));
    consent.status = QStringLiteral("Signed");
    EXPECT_FALSE(consent.isSigned());
    consent.status = QStringLiteral("signed");
    EXPECT_TRUE(consent.isSigned());
}

TEST(Alert, CriticalArgumentRaisesSeverityAndListOrder)
{
    // Low stock is an attention kind; a critical one counts among the urgent alerts.
    EXPECT_EQ(alert("a", AlertKind::lowStock, 9).severity(), AlertSeverity::attention);
    EXPECT_EQ(alert("a", AlertKind::lowStock, 9, true).severity(), AlertSeverity::urgent);
    Alert textual = alert("a", AlertKind::lowStock, 9);
    textual.args.insert(QStringLiteral("critical"), QStringLiteral("true"));
    EXPECT_EQ(textual.severity(), AlertSeverity::attention);

    QList<Alert> list{
        alert("att-old", AlertKind::overdueBalance, 8),  alert("urg-9", AlertKind::labCaseLate, 9),
        alert("crit-11", AlertKind::lowStock, 11, true), alert("att-new", AlertKind::unconfirmedTomorrow, 12),
        alert("b-tie", AlertKind::urgentRequest, 10),    alert("a-tie", AlertKind::appointmentCancelled, 10),
    };
    std::sort(list.begin(), list.end(), Alert::before);
    QStringList ids;
    for (const Alert &a : list)
        ids.append(a.id);
    EXPECT_EQ(ids, (QStringList{"crit-11", "a-tie", "b-tie", "urg-9", "att-new", "att-old"}));
    EXPECT_EQ(Alert::compare(list[0], list[0]), 0);
}

TEST(AlertReceipt, IdJoinsAlertAndUser)
{
    AlertReceipt r{QStringLiteral("low_stock:item-1"), QStringLiteral("u1"), std::nullopt, std::nullopt};
    EXPECT_EQ(r.id(), QStringLiteral("low_stock:item-1:u1"));
}

TEST(IntakeForm, PendingIdAndNewDraft)
{
    EXPECT_EQ(IntakeForm::idForPending(QStringLiteral("p-9")), QStringLiteral("intake-p-9"));

    IntakeForm done;
    done.id = QStringLiteral("i1");
    done.patientId = QStringLiteral("p1");
    done.chiefComplaint = QStringLiteral("pain");
    done.conditions = {QStringLiteral("diabetes")};
    done.medications = QStringLiteral("metformin");
    done.allergies = QStringLiteral("penicillin");
    done.isSmoker = true;
    done.notes = QStringLiteral("n");
    done.status = QStringLiteral("completed");
    done.signedAt = at(9);
    done.signerName = QStringLiteral("Sara");
    done.signaturePath = QStringLiteral("/sig.png");
    done.signatureUrl = QStringLiteral("https://x/sig.png");
    done.createdAt = at(8);
    EXPECT_TRUE(done.isCompleted());

    const IntakeForm draft = done.asNewDraft(QStringLiteral("i2"), at(10));
    EXPECT_EQ(draft.id, QStringLiteral("i2"));
    EXPECT_EQ(draft.createdAt, at(10));
    EXPECT_EQ(draft.status, QStringLiteral("draft"));
    EXPECT_EQ(draft.conditions, done.conditions);
    EXPECT_EQ(draft.allergies, done.allergies);
    EXPECT_TRUE(draft.isSmoker);
    EXPECT_EQ(draft.notes, done.notes);
    EXPECT_FALSE(draft.signedAt || draft.signerName || draft.signaturePath || draft.signatureUrl);

    const IntakeForm changed = done.copyWith({.allergies = QString(), .isPregnant = true});
    EXPECT_TRUE(changed.allergies.isEmpty());
    EXPECT_TRUE(changed.isPregnant);
    EXPECT_EQ(changed.medications, done.medications);
    EXPECT_EQ(changed.signatureUrl, done.signatureUrl);
}
