// The record's tags section over the real tag store of a device on the stand-in, while a second device
// tags the patient.

#include "presentation/features/patients/widgets/patient_controls.h"

#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "domain/access/access_fixture.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct TagDevice {
    test::StandinDevice device;
    std::shared_ptr<OfflinePatientRepository> patients;
    std::shared_ptr<OfflinePatientTagRepository> tags;

    TagDevice(test::SyncWorld &world, const QString &user)
        : device(world, user, QStringLiteral("tags-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        patients = OfflinePatientRepository::create(device.db, *device.engine, device.session);
        tags = OfflinePatientTagRepository::create(device.db, *device.engine, device.session);
    }

    PatientControlServices services()
    {
        PatientControlServices s;
        s.tagsOf = [this](QString id) { return tags->getTagsForPatient(std::move(id)); };
        s.saveTag = [this](PatientTag t) { return tags->saveTag(std::move(t)); };
        s.deleteTag = [this](QString id) { return tags->deleteTag(std::move(id)); };
        s.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
        s.now = [] { return QDateTime::currentDateTime(); };
        return s;
    }
};

QStringList labelsOf(const QList<PatientTag> &tags)
{
    QStringList out;
    for (const PatientTag &t : tags)
        out << t.label;
    return out;
}

} // namespace

TEST(PatientTagsOnTheStandin, ATagSavedOnASecondDeviceShowsWhenTheSectionReadsAgain)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::receptionist);
    TagDevice desk(w, QStringLiteral("reception"));
    TagDevice office(w, QStringLiteral("owner"));
    Patient patient;
    patient.id = QStringLiteral("pt-tagged");
    patient.firstName = QStringLiteral("Sara");
    patient.lastName = QStringLiteral("Karimi");
    patient.createdAt = QDateTime::currentDateTime();
    test::run(desk.patients->savePatient(patient));
    ASSERT_TRUE(desk.device.settle());

    test::PageHost host(QStringLiteral("en"), QSize(700, 600));
    auto *section = new PatientTagsSection(patient.id, &host, desk.services());
    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return section->loaded(); }));
    EXPECT_TRUE(section->tags().isEmpty());
    EXPECT_TRUE(section->addButton()->isVisible());

    office.device.sync();
    PatientTag vip{QStringLiteral("tag-vip"), patient.id, QStringLiteral("VIP"), QStringLiteral("#ef5350"),
                   QDateTime::currentDateTime()};
    test::run(office.tags->saveTag(vip));
    ASSERT_TRUE(office.device.settle());
    desk.device.sync();
    ASSERT_EQ(labelsOf(test::run(desk.tags->getTagsForPatient(patient.id))), QStringList{QStringLiteral("VIP")});
    test::drainEvents();
    EXPECT_TRUE(section->tags().isEmpty()) << "the section reads once when shown";

    // the editor opened from the section and closed again: the section reads the tags anew
    section->addButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return ModalLayer::of(&host).top() != nullptr; }));
    test::renderToPng(&host, QStringLiteral("patient_tags_editor_from_section_en"), QSize(700, 600));
    ASSERT_TRUE(ModalLayer::of(&host).dismissTop());
    ASSERT_TRUE(test::waitUntil([&] { return !section->tags().isEmpty(); }));
    EXPECT_EQ(labelsOf(section->tags()), QStringList{QStringLiteral("VIP")});
    EXPECT_TRUE(section->manageButton()->isVisible());
    EXPECT_FALSE(section->addButton()->isVisible());

    // a record opened afresh reads it at once
    auto *reopened = new PatientTagsSection(patient.id, &host, desk.services());
    ASSERT_TRUE(test::waitUntil([&] { return reopened->loaded(); }));
    EXPECT_EQ(labelsOf(reopened->tags()), QStringList{QStringLiteral("VIP")});
}
