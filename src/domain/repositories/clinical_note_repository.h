#pragma once

#include "core/async/stream.h"
#include "domain/entities/clinical_record.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// A patient's SOAP notes, newest first. Undoing a delete is a save of the note.
class ClinicalNoteRepository {
public:
    virtual ~ClinicalNoteRepository() = default;
    virtual QCoro::Task<QList<ClinicalNote>> getNotesForPatient(QString patientId) = 0;
    virtual Stream<QList<ClinicalNote>> watchNotesForPatient(QString patientId) = 0;
    virtual QCoro::Task<> saveNote(ClinicalNote note) = 0;
    virtual QCoro::Task<> deleteNote(QString id) = 0;
};

} // namespace orvik
