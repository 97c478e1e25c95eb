#pragma once

#include <QString>

namespace orvik {

// Texts that several screens share.
class SharedMessages {
public:
    virtual ~SharedMessages() = default;
    virtual QString retry() const = 0;
    virtual QString imageTapToRetry() const = 0;
    virtual QString collections() const = 0;
    virtual QString production() const = 0;
    virtual QString fullName() const = 0;
    virtual QString year() const = 0;
    virtual QString month() const = 0;
};

class SharedMessagesEn : public virtual SharedMessages {
public:
    QString retry() const override;
    QString imageTapToRetry() const override;
    QString collections() const override;
    QString production() const override;
    QString fullName() const override;
    QString year() const override;
    QString month() const override;
};

class SharedMessagesFa : public virtual SharedMessages {
public:
    QString retry() const override;
    QString imageTapToRetry() const override;
    QString collections() const override;
    QString production() const override;
    QString fullName() const override;
    QString year() const override;
    QString month() const override;
};

} // namespace orvik
