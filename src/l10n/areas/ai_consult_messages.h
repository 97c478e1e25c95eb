#pragma once

#include <QString>

namespace orvik {

// Texts of the AI pathology and etiology consult pages.
class AiConsultMessages {
public:
    virtual ~AiConsultMessages() = default;
    virtual QString aiConsultImagesCapped(qint64 maxImages, qint64 dropped) const = 0;
};

class AiConsultMessagesEn : public virtual AiConsultMessages {
public:
    QString aiConsultImagesCapped(qint64 maxImages, qint64 dropped) const override;
};

class AiConsultMessagesFa : public virtual AiConsultMessages {
public:
    QString aiConsultImagesCapped(qint64 maxImages, qint64 dropped) const override;
};

} // namespace orvik
