#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// One prescription warning the prescriber acknowledged when signing, as stored with the signed
// prescription.
struct RxAcknowledgement {
    QString name; // the drug as written
    QString kind; // "allergy", "interaction", "duplicate", "dose", "patient", "unchecked"
    QString with; // the allergy text, the other drug, or the ingredient of a dose limit
    QString code; // the specific warning ("crossReactive", "sameDrug", "overDailyMax", "bleeding", ...)
    std::optional<double> value; // prescribed amount or days
    std::optional<double> limit;
    QString reason; // the prescriber's reason, may be empty
    QString by;     // who acknowledged
};

// The list without repeats, keeping the first of equal ones. Equal means the same kind and: for
// "unchecked" always; for "interaction" and "duplicate" the same pair {name, with} in either order
// and the same code; for "dose" the same code, with and value, and the same name when with is empty;
// for any other kind the same name, with and code.
QList<RxAcknowledgement> distinctRxAcknowledgements(const QList<RxAcknowledgement> &list);

} // namespace orvik
