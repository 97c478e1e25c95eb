#pragma once

#include "domain/entities/patient_tag.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The tags put on patients: one row per patient and label, equal labels on two patients kept apart.
class PatientTagRepository {
public:
    virtual ~PatientTagRepository() = default;
    // Every live tag row, in no defined order.
    virtual QCoro::Task<QList<PatientTag>> getAllTags() = 0;
    // The patient's live tags, newest created_at first.
    virtual QCoro::Task<QList<PatientTag>> getTagsForPatient(QString patientId) = 0;
    // Every field written, a null colour included; saving a deleted tag's id again makes it live.
    virtual QCoro::Task<> saveTag(PatientTag tag) = 0;
    // An unknown id writes and queues nothing.
    virtual QCoro::Task<> deleteTag(QString id) = 0;
};

} // namespace orvik
