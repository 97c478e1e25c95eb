#pragma once

#include "core/async/stream.h"
#include "domain/entities/form_template.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's own form templates and its edited copies of library templates; the library itself is never stored.
class FormTemplateRepository {
public:
    virtual ~FormTemplateRepository() = default;
    // Every live row, whatever its built-in or active flag, by sort order, then English title.
    virtual Stream<QList<FormTemplate>> watchOverrides() = 0;
    // Saving a deleted template's id again brings it back.
    virtual QCoro::Task<> saveTemplate(FormTemplate tmpl) = 0;
    virtual QCoro::Task<> deleteTemplate(QString id) = 0;
    // Soft-deletes every live row of the code, so the library's template applies again.
    virtual QCoro::Task<> resetToLibrary(QString code) = 0;
};

} // namespace orvik
