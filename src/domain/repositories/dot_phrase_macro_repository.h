#pragma once

#include "domain/entities/clinical_record.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's note macros, newest first.
class DotPhraseMacroRepository {
public:
    virtual ~DotPhraseMacroRepository() = default;
    virtual QCoro::Task<QList<DotPhraseMacro>> getAll() = 0;
    virtual QCoro::Task<> save(DotPhraseMacro macro) = 0;
    virtual QCoro::Task<> remove(QString id) = 0;
};

} // namespace orvik
