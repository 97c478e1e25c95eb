#include "domain/insurance/payer_catalog.h"

#include "core/text/text_search.h"
#include "domain/entities/payer_contract.h"

#include <QUuid>

#include <algorithm>

namespace orvik {

namespace {

PayerInfo basic(const char *id, const char *en, const char16_t *fa)
{
    return {QString::fromLatin1(id), PayerKind::basic, QString::fromLatin1(en), QString::fromUtf16(fa)};
}

PayerInfo supplementary(const char *id, const char *en, const char16_t *fa)
{
    return {QString::fromLatin1(id), PayerKind::supplementary, QString::fromLatin1(en), QString::fromUtf16(fa)};
}

const QString kCustomPrefix = QStringLiteral("custom:");

} // namespace

QString PayerInfo::nameFor(bool persian) const
{
    return payerNameFor(persian, nameEn, nameFa);
}

const QList<PayerInfo> &PayerCatalog::all()
{
    static const QList<PayerInfo> payers{
        basic("tamin", "Social Security (Tamin Ejtemaei)", u"تأمین\u200Cاجتماعی"),
        basic("salamat", "Daro Health Insurance (Salamat)", u"بیمه سلامت"),
        basic("armed_forces", "Armed Forces Insurance", u"بیمه نیروهای مسلح"),
        supplementary("daro_insurance", "Daro Insurance", u"بیمه ایران"),
        supplementary("asia", "Asia Insurance", u"بیمه آسیا"),
        supplementary("alborz", "Alborz Insurance", u"بیمه البرز"),
        supplementary("dana", "Dana Insurance", u"بیمه دانا"),
        supplementary("pasargad", "Pasargad Insurance", u"بیمه پاسارگاد"),
        supplementary("parsian", "Parsian Insurance", u"بیمه پارسیان"),
        supplementary("dey", "Dey Insurance", u"بیمه دی"),
        supplementary("karafarin", "Karafarin Insurance", u"بیمه کارآفرین"),
        supplementary("razi", "Razi Insurance", u"بیمه رازی"),
        supplementary("moallem", "Moallem Insurance", u"بیمه معلم"),
        supplementary("saman", "Saman Insurance", u"بیمه سامان"),
        supplementary("novin", "Novin Insurance", u"بیمه نوین"),
        supplementary("mellat", "Mellat Insurance", u"بیمه ملت"),
        supplementary("sina", "Sina Insurance", u"بیمه سینا"),
        supplementary("kowsar", "Kowsar Insurance", u"بیمه کوثر"),
        supplementary("ma", "Ma Insurance", u"بیمه ما"),
        supplementary("sos", "SOS (Komak Rasan Daro)", u"کمک\u200Cرسان ایران (SOS)"),
    };
    return payers;
}

std::optional<PayerInfo> PayerCatalog::byId(const QString &id)
{
    for (const PayerInfo &p : all())
        if (p.id == id)
            return p;
    return std::nullopt;
}

QList<PayerInfo> PayerCatalog::offered(const QString &kind)
{
    QList<PayerInfo> out;
    for (const PayerInfo &p : all())
        if (p.kind == kind)
            out.append(p);
    return out;
}

bool PayerCatalog::isCustom(const QString &id)
{
    return id.startsWith(kCustomPrefix);
}

QString PayerCatalog::newCustomId()
{
    return kCustomPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QList<PayerInfo> PayerCatalog::inReaderOrder(QList<PayerInfo> payers, bool persian)
{
    std::stable_sort(payers.begin(), payers.end(), [persian](const PayerInfo &a, const PayerInfo &b) {
        const int byName = compareCollated(persian ? a.nameFa : a.nameEn, persian ? b.nameFa : b.nameEn);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return payers;
}

QString claimPayerName(const InsuranceClaim &claim, bool persian)
{
    if (claim.payerId && !claim.payerId->isEmpty())
        if (const auto payer = PayerCatalog::byId(*claim.payerId))
            return persian ? payer->nameFa : payer->nameEn;
    return claim.payerName ? claim.payerName->trimmed() : QString();
}

} // namespace orvik
