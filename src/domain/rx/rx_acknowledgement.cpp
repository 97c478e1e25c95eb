#include "domain/rx/rx_acknowledgement.h"

namespace orvik {

namespace {

bool sameAcknowledgement(const RxAcknowledgement &a, const RxAcknowledgement &b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == QLatin1String("unchecked"))
        return true;
    if (a.kind == QLatin1String("interaction") || a.kind == QLatin1String("duplicate")) {
        const bool samePair = (a.name == b.name && a.with == b.with) || (a.name == b.with && a.with == b.name);
        return samePair && a.code == b.code;
    }
    if (a.kind == QLatin1String("dose")) {
        if (a.code != b.code || a.with != b.with || a.value != b.value)
            return false;
        return !a.with.isEmpty() || a.name == b.name;
    }
    return a.name == b.name && a.with == b.with && a.code == b.code;
}

} // namespace

QList<RxAcknowledgement> distinctRxAcknowledgements(const QList<RxAcknowledgement> &list)
{
    QList<RxAcknowledgement> out;
    for (const RxAcknowledgement &ack : list) {
        const bool seen = std::any_of(out.cbegin(), out.cend(),
                                      [&ack](const RxAcknowledgement &kept) { return sameAcknowledgement(kept, ack); });
        if (!seen)
            out.append(ack);
    }
    return out;
}

} // namespace orvik
