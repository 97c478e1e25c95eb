#pragma once

#include "domain/entities/prescription.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's prescription templates, by name in byte order.
class RxTemplateRepository {
public:
    virtual ~RxTemplateRepository() = default;
    virtual QCoro::Task<QList<RxTemplate>> getTemplates() = 0;
    virtual QCoro::Task<> saveTemplate(RxTemplate rxTemplate) = 0;
    virtual QCoro::Task<> deleteTemplate(QString id) = 0;
};

} // namespace orvik
