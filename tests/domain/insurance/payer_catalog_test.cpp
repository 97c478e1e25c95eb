#include "domain/insurance/payer_catalog.h"

#include "support/test_env.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QStringList ids(const QList<PayerInfo> &payers)
{
    QStringList out;
    for (const PayerInfo &p : payers)
        out.append(p.id);
    return out;
}

} // namespace

TEST(PayerCatalog, TheTwentyPayersAsTabled)
{
    QFile golden(test::sourcePath(QStringLiteral("domain/insurance/fixtures/payer_catalog.tsv")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QList<PayerInfo> &all = PayerCatalog::all();
    ASSERT_EQ(all.size(), 20);
    ASSERT_EQ(lines.size(), 20);
    for (int i = 0; i < 20; ++i) {
        const QStringList want = lines[i].split(QLatin1Char('\t'));
        SCOPED_TRACE("golden line " + std::to_string(i + 1) + ": " + lines[i].left(40).toStdString());
        ASSERT_EQ(want.size(), 4);
        EXPECT_EQ(all[i].id, want[0]);
        EXPECT_EQ(all[i].kind, want[1]);
        EXPECT_EQ(all[i].nameEn, want[2]);
        EXPECT_EQ(all[i].nameFa, want[3]);
        EXPECT_EQ(all[i].region, QStringLiteral("ir"));
    }
    EXPECT_EQ(PayerCatalog::byId(QStringLiteral("tamin"))->nameFa, QStringLiteral("تأمین\u200Cاجتماعی"));
    EXPECT_EQ(PayerCatalog::byId(QStringLiteral("sos"))->nameFa, QStringLiteral("کمک\u200Cرسان ایران (SOS)"));
    EXPECT_FALSE(PayerCatalog::byId(QStringLiteral("Tamin")));
    EXPECT_FALSE(PayerCatalog::byId(QString()));
}

TEST(PayerCatalog, OfferedCustomAndReaderOrder)
{
    EXPECT_EQ(ids(PayerCatalog::offered(QStringLiteral("basic"))),
              (QStringList{QStringLiteral("tamin"), QStringLiteral("salamat"), QStringLiteral("armed_forces")}));
    EXPECT_EQ(PayerCatalog::offered(QStringLiteral("supplementary")).size(), 17);
    EXPECT_EQ(PayerCatalog::offered(QStringLiteral("supplementary")).first().id, QStringLiteral("daro_insurance"));

    const QString custom = PayerCatalog::newCustomId();
    EXPECT_TRUE(custom.startsWith(QStringLiteral("custom:")));
    EXPECT_FALSE(QUuid::fromString(custom.mid(7)).isNull());
    EXPECT_TRUE(PayerCatalog::isCustom(custom));
    EXPECT_FALSE(PayerCatalog::isCustom(QStringLiteral("asia")));

    const QList<PayerInfo> some = {*PayerCatalog::byId(QStringLiteral("sos")),
                                   *PayerCatalog::byId(QStringLiteral("asia")),
                                   *PayerCatalog::byId(QStringLiteral("tamin")),
                                   *PayerCatalog::byId(QStringLiteral("alborz")),
                                   {QStringLiteral("custom:b"), QStringLiteral("supplementary"),
                                    QStringLiteral("Asia Insurance"), QStringLiteral("آسیا")},
                                   {QStringLiteral("custom:a"), QStringLiteral("supplementary"),
                                    QStringLiteral("Asia Insurance"), QStringLiteral("آسیا")}};
    EXPECT_EQ(ids(PayerCatalog::inReaderOrder(some, false)),
              (QStringList{QStringLiteral("alborz"), QStringLiteral("asia"), QStringLiteral("custom:a"),
                           QStringLiteral("custom:b"), QStringLiteral("tamin"), QStringLiteral("sos")}))
        << "English names, equal names by id";
    EXPECT_EQ(ids(PayerCatalog::inReaderOrder(some, true)),
              (QStringList{QStringLiteral("custom:a"), QStringLiteral("custom:b"), QStringLiteral("asia"),
                           QStringLiteral("alborz"), QStringLiteral("tamin"), QStringLiteral("sos")}))
        << "Persian names in Persian alphabetical order (آ before ا)";
}

TEST(PayerCatalog, ClaimPayerName)
{
    InsuranceClaim c;
    c.payerId = QStringLiteral("dana");
    c.payerName = QStringLiteral("stale name");
    EXPECT_EQ(claimPayerName(c, false), QStringLiteral("Dana Insurance"));
    EXPECT_EQ(claimPayerName(c, true), QStringLiteral("بیمه دانا"));
    c.payerId = QStringLiteral("custom:1");
    c.payerName = QStringLiteral("  Clinic Mutual ");
    EXPECT_EQ(claimPayerName(c, true), QStringLiteral("Clinic Mutual"));
    c.payerId = QString();
    EXPECT_EQ(claimPayerName(c, false), QStringLiteral("Clinic Mutual"));
    c.payerName.reset();
    EXPECT_EQ(claimPayerName(c, false), QString());
}
