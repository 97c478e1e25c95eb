#include "domain/use_cases/front_desk/patient_order.h"

#include "core/text/text_search.h"

#include <algorithm>
#include <vector>

namespace orvik {

QList<Patient> PatientOrder::sorted(const QList<Patient> &patients)
{
    struct Keyed {
        QString last;
        QString first;
        const Patient *patient;
    };
    // The keys once per patient, not once per comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(patients.size()));
    for (const Patient &p : patients)
        keyed.push_back({collationKey(p.lastName), collationKey(p.firstName), &p});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (const int c = a.last.compare(b.last); c != 0)
            return c < 0;
        if (const int c = a.first.compare(b.first); c != 0)
            return c < 0;
        return a.patient->id < b.patient->id;
    });
    QList<Patient> out;
    out.reserve(patients.size());
    for (const Keyed &k : keyed)
        out << *k.patient;
    return out;
}

} // namespace orvik
