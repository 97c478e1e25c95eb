#include "domain/entities/appointment.h"
#include "domain/entities/patient.h"
#include "domain/entities/patient_document.h"
#include "domain/entities/patient_tag.h"
#include "domain/entities/reminder.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

PatientTag tag(const char *patient, const QString &label)
{
    return PatientTag{QStringLiteral("t-") + label, QString::fromLatin1(patient), label, std::nullopt, {}};
}

} // namespace

TEST(PatientTags, LabelKeysFoldSpellings)
{
    const QString diabetic = PatientTags::labelKey(QStringLiteral("diabetic"));
    for (const QString &label : {QStringLiteral("Diabetic"), QStringLiteral(" diabetic "), QStringLiteral("Dia-betic"),
                                 QStringLiteral("dia betic"), QStringLiteral("dia\u200Bbetic")})
        EXPECT_EQ(PatientTags::labelKey(label), diabetic) << label.toStdString();
    // Arabic yeh and kaf, tatweel, hamza'd alef and a non-joiner fold onto the Persian spelling.
    EXPECT_TRUE(PatientTags::sameTag(QStringLiteral("كودك"), QStringLiteral("کودک")));
    EXPECT_TRUE(PatientTags::sameTag(QStringLiteral("بيمار ويژه"), QStringLiteral("بیمارویژه")));
    EXPECT_TRUE(PatientTags::sameTag(QStringLiteral("آلرژی"), QStringLiteral("الرژی")));
    EXPECT_TRUE(PatientTags::sameTag(QStringLiteral("مـراقبت"), QStringLiteral("مراقبت")));
    EXPECT_TRUE(PatientTags::sameTag(QStringLiteral("بیمه‌ای"), QStringLiteral("بیمهای")));
    EXPECT_TRUE(PatientTags::labelKey(QStringLiteral("   ")).isEmpty());
}

TEST(PatientTags, FindsPatientsByLabelKey)
{
    const QList<PatientTag> tags{tag("p1", QStringLiteral("vip")), tag("p2", QStringLiteral(" V.I.P ")),
                                 tag("p3", QStringLiteral("V.I.P.")), tag("p4", QStringLiteral("Ortho"))};
    EXPECT_EQ(PatientTags::patientIdsWithLabel(tags, QStringLiteral("VIP")),
              (QSet<QString>{QStringLiteral("p1"), QStringLiteral("p2")}));
}

TEST(PatientTags, DistinctLabelsAndGrouping)
{
    const QList<PatientTag> tags{tag("p2", QStringLiteral(" ویژه ")), tag("p1", QStringLiteral("ortho")),
                                 tag("p2", QStringLiteral("Ortho")),  tag("p1", QStringLiteral("   ")),
                                 tag("p3", QStringLiteral("بیمه")),   tag("p1", QStringLiteral("Anxious"))};
    // Latin before Persian; Persian in alphabetical order (ب before و); the first spelling wins.
    EXPECT_EQ(PatientTags::distinctLabels(tags),
              (QStringList{QStringLiteral("Anxious"), QStringLiteral("ortho"), QStringLiteral("بیمه"),
                           QStringLiteral("ویژه")}));

    const auto grouped = PatientTags::byPatient(tags);
    ASSERT_EQ(grouped.size(), 3);
    EXPECT_EQ(grouped[0].first, QStringLiteral("p2"));
    EXPECT_EQ(grouped[0].second.size(), 2);
    EXPECT_EQ(grouped[1].first, QStringLiteral("p1"));
    EXPECT_EQ(grouped[1].second.size(), 3);
    EXPECT_EQ(grouped[1].second[2].label, QStringLiteral("Anxious"));
}

TEST(PatientDocument, ExtensionAndImageKinds)
{
    struct Case {
        const char *name;
        const char *extension;
        bool image;
    };
    const Case cases[] = {
        {"scan.final.PDF", "pdf", false}, {"README", "", false},   {"photo.HEIC", "heic", true},
        {"x-ray.jpeg", "jpeg", true},     {"archive.", "", false},
    };
    for (const Case &c : cases) {
        PatientDocument d;
        d.fileName = QString::fromLatin1(c.name);
        EXPECT_EQ(d.extension(), QString::fromLatin1(c.extension)) << c.name;
        EXPECT_EQ(d.isImage(), c.image) << c.name;
    }
}

TEST(Patient, FullNameAndFamilyCopy)
{
    Patient p;
    p.firstName = QStringLiteral("Sara");
    EXPECT_EQ(p.fullName(), QStringLiteral("Sara "));
    p.familyId = QStringLiteral("f1");
    EXPECT_EQ(p.copyWith(QStringLiteral("f2")).familyId, QStringLiteral("f2"));
    EXPECT_FALSE(p.copyWith(std::nullopt).familyId);
}

TEST(Reminder, NotificationIdIsStableAndInRange)
{
    const auto idOf = [](const QString &id) {
        Reminder r;
        r.id = id;
        return r.notificationId();
    };
    // Fixed values of the one-at-a-time hash: the alarm of an earlier run must be found again.
    EXPECT_EQ(idOf(QStringLiteral("a")), 170824770);
    EXPECT_EQ(idOf(QStringLiteral("3f1e9c2a-7b44-4d1e-9a55-0c2b8f1d7e60")), 624225804);
    EXPECT_EQ(idOf(QStringLiteral("یادآور")), 10483426);
    const QString ids[] = {QStringLiteral(""), QStringLiteral("a"),
                           QStringLiteral("3f1e9c2a-7b44-4d1e-9a55-0c2b8f1d7e60"), QStringLiteral("یادآور")};
    for (const QString &id : ids) {
        const int n = idOf(id);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, (1 << 30) - 1);
    }
    EXPECT_EQ(idOf(QString()), 1); // a hash of 0 becomes 1
    EXPECT_NE(idOf(QStringLiteral("r1")), idOf(QStringLiteral("r2")));
}

TEST(Reminder, StatusWordsCompareExactly)
{
    Reminder r;
    r.channel = QStringLiteral("email");
    r.status = QStringLiteral("Pending");
    EXPECT_FALSE(r.isEmailed());
    EXPECT_FALSE(r.isPending());
    r.emailSentAt = QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
    r = r.copyWith(QStringLiteral("pending"));
    EXPECT_TRUE(r.isEmailed());
    EXPECT_TRUE(r.isPending());
    EXPECT_EQ(r.copyWith(std::nullopt, QStringLiteral("Recall")).status, QStringLiteral("pending"));

    AppointmentRequest q;
    q.priority = QStringLiteral("URGENT");
    q.status = QStringLiteral("waiting");
    q.source = QStringLiteral("public");
    EXPECT_FALSE(q.isUrgent());
    EXPECT_TRUE(q.isWaiting());
    EXPECT_TRUE(q.isPublic());

    CommunicationEntry e;
    e.status = QStringLiteral("failed");
    EXPECT_TRUE(e.failed());
}
