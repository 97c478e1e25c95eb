#include "domain/rx/drug_catalog.h"
#include "domain/rx/rx_safety_internal.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rx_internal;

namespace {

// The fixture is a transcription of the tables as written, joiners left out: the code's Persian
// words carry their zero-width non-joiners, which matching folds away, so they are compared without.
QString bare(const QString &s)
{
    QString out = s;
    out.remove(QChar(0x200C));
    return out;
}

QStringList bare(const QStringList &list)
{
    QStringList out;
    for (const QString &s : list)
        out.append(bare(s));
    return out;
}

QStringList texts(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out.append(x.toString());
    return out;
}

QJsonObject fixture()
{
    QFile f(test::sourcePath(QStringLiteral("domain/rx/fixtures/rx_tables.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

const char *categoryName(DrugCategory c)
{
    switch (c) {
    case DrugCategory::antibiotic: return "antibiotic";
    case DrugCategory::analgesic: return "analgesic";
    case DrugCategory::antiInflammatory: return "antiInflammatory";
    case DrugCategory::antifungal: return "antifungal";
    case DrugCategory::antiviral: return "antiviral";
    case DrugCategory::rinse: return "rinse";
    case DrugCategory::sedative: return "sedative";
    }
    return "";
}

} // namespace

TEST(RxTables, VocabularyMatchesTheTranscription)
{
    const QJsonObject fx = fixture();
    const QJsonArray classes = fx.value(QStringLiteral("drugClasses")).toArray();
    ASSERT_EQ(drugClasses().size(), classes.size());
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const QJsonObject row = classes.at(i).toObject();
        SCOPED_TRACE(row.value(QStringLiteral("key")).toString().toStdString());
        EXPECT_EQ(drugClasses().at(i).key, row.value(QStringLiteral("key")).toString());
        EXPECT_EQ(drugClasses().at(i).en, texts(row.value(QStringLiteral("en"))));
        EXPECT_EQ(bare(drugClasses().at(i).fa), texts(row.value(QStringLiteral("fa"))));
    }
    const QJsonArray whole = fx.value(QStringLiteral("wholeWords")).toArray();
    ASSERT_EQ(wholeWords().size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(wholeWords().at(i).word, whole.at(i).toObject().value(QStringLiteral("word")).toString());
        EXPECT_EQ(wholeWords().at(i).classes, texts(whole.at(i).toObject().value(QStringLiteral("classes"))));
    }
    const QJsonArray limits = fx.value(QStringLiteral("doseLimits")).toArray();
    ASSERT_EQ(doseLimits().size(), limits.size());
    for (qsizetype i = 0; i < limits.size(); ++i) {
        const QJsonObject row = limits.at(i).toObject();
        const DoseLimit &limit = doseLimits().at(i);
        SCOPED_TRACE(limit.key.toStdString());
        EXPECT_EQ(limit.key, row.value(QStringLiteral("key")).toString());
        EXPECT_EQ(limit.labelEn, row.value(QStringLiteral("labelEn")).toString());
        EXPECT_EQ(bare(limit.labelFa), row.value(QStringLiteral("labelFa")).toString());
        EXPECT_EQ(bare(limit.words), texts(row.value(QStringLiteral("words"))));
        EXPECT_EQ(limit.maxDailyMg, row.value(QStringLiteral("maxDailyMg")).toDouble());
        const QJsonValue maxDays = row.value(QStringLiteral("maxDays"));
        EXPECT_EQ(limit.maxDays, maxDays.isNull() ? std::nullopt : std::optional<int>(maxDays.toInt()));
    }
    const std::pair<const char *, const QStringList *> lists[] = {
        {"classWordsEn", &classWordsEn()},
        {"classWordsFa", &classWordsFa()},
        {"noneWords", &noneWords()},
        {"allergyWordsEn", &allergyWordsEn()},
        {"allergyWordsFa", &allergyWordsFa()},
        {"medicationUseFa", &medicationUseFa()},
        {"instructionFa", &instructionFa()},
        {"fillerWords", &fillerWords()},
        {"duplicateClasses", &duplicateClasses()},
        {"interactionOnlyClasses", &interactionOnlyClasses()},
        {"containingNames", &containingNames()},
    };
    for (const auto &[key, list] : lists) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bare(*list), texts(fx.value(QLatin1String(key))));
    }
    const QJsonArray rules = fx.value(QStringLiteral("interactions")).toArray();
    ASSERT_EQ(interactions().size(), rules.size());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QStringList rule = texts(rules.at(i));
        EXPECT_EQ((QStringList{interactions().at(i).first, interactions().at(i).second, interactions().at(i).reason}),
                  rule);
    }
    EXPECT_EQ(crossReactionPair(), texts(fx.value(QStringLiteral("crossReactions")).toArray().at(0)));

    const PatternSources &p = patternSources();
    const QJsonObject pregnancy = fx.value(QStringLiteral("pregnancy")).toObject();
    const std::pair<const char *, QString> patterns[] = {
        {"noKnownAllergyPhrase", fx.value(QStringLiteral("noKnownAllergyPhrase")).toString()},
        {"medicationUseEn", fx.value(QStringLiteral("medicationUseEn")).toString()},
        {"instructionEn", fx.value(QStringLiteral("instructionEn")).toString()},
        {"allergyNote", fx.value(QStringLiteral("allergyNote")).toString()},
        {"partSeparator", fx.value(QStringLiteral("partSeparator")).toString()},
        {"pregnancyWordEn", pregnancy.value(QStringLiteral("pregnancyWordEn")).toString()},
        {"deniedBeforeEn", pregnancy.value(QStringLiteral("deniedBeforeEn")).toString()},
        {"deniedAfterEn", pregnancy.value(QStringLiteral("deniedAfterEn")).toString()},
        {"pregnancyWordFa", pregnancy.value(QStringLiteral("pregnancyWordFa")).toString()},
        {"deniedBeforeFa", pregnancy.value(QStringLiteral("deniedBeforeFa")).toString()},
        {"deniedAfterFa", pregnancy.value(QStringLiteral("deniedAfterFa")).toString()},
    };
    const QString ours[] = {p.noKnownAllergyPhrase, p.medicationUseEn, p.instructionEn,  p.allergyNote,
                            p.partSeparator,        p.pregnancyWordEn, p.deniedBeforeEn, p.deniedAfterEn,
                            p.pregnancyWordFa,      p.deniedBeforeFa,  p.deniedAfterFa};
    for (size_t i = 0; i < std::size(patterns); ++i) {
        SCOPED_TRACE(patterns[i].first);
        EXPECT_EQ(ours[i], patterns[i].second);
        EXPECT_TRUE(ecmaPattern(ours[i]).isValid());
    }
}

TEST(RxTables, CatalogueAndPresetsMatchTheTranscription)
{
    const QJsonObject fx = fixture();
    const QJsonArray drugs = fx.value(QStringLiteral("drugs")).toArray();
    const QList<DrugEntry> &entries = DrugCatalog::builtIn().entries();
    ASSERT_EQ(entries.size(), drugs.size());
    for (qsizetype i = 0; i < drugs.size(); ++i) {
        const QJsonObject row = drugs.at(i).toObject();
        const DrugEntry &e = entries.at(i);
        SCOPED_TRACE(e.key.toStdString());
        EXPECT_EQ(e.key, row.value(QStringLiteral("key")).toString());
        EXPECT_EQ(QString::fromLatin1(categoryName(e.category)), row.value(QStringLiteral("category")).toString());
        EXPECT_EQ(drugFormName(e.form), row.value(QStringLiteral("form")).toString());
        EXPECT_EQ(e.nameEn, row.value(QStringLiteral("nameEn")).toString());
        EXPECT_EQ(bare(e.nameFa), row.value(QStringLiteral("nameFa")).toString());
        EXPECT_EQ(e.strengths, texts(row.value(QStringLiteral("strengths"))));
        EXPECT_EQ(e.defaultSig, row.value(QStringLiteral("sig")).toString());
        EXPECT_EQ(e.defaultDuration, row.value(QStringLiteral("duration")).toString());
        EXPECT_EQ(bare(e.aliases), texts(row.value(QStringLiteral("aliases"))));
        const bool premed = e.key.endsWith(QLatin1String("-premed"));
        EXPECT_EQ(e.unitDose, premed ? std::optional<QString>(QString()) : std::nullopt);
        EXPECT_EQ(e.noteEn.isEmpty(), e.key != QLatin1String("clindamycin-premed"));
    }
    const std::pair<const char *, const QList<SigPreset> *> lists[] = {{"sigPresets", &sigPresets()},
                                                                       {"durationPresets", &durationPresets()}};
    for (const auto &[key, presets] : lists) {
        const QJsonArray rows = fx.value(QLatin1String(key)).toArray();
        ASSERT_EQ(presets->size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            const SigPreset &preset = presets->at(i);
            SCOPED_TRACE(preset.code.toStdString());
            EXPECT_EQ(preset.code, row.value(QStringLiteral("code")).toString());
            EXPECT_EQ(preset.labelEn, row.value(QStringLiteral("labelEn")).toString());
            EXPECT_EQ(bare(preset.labelFa), row.value(QStringLiteral("labelFa")).toString());
            const QJsonValue amount = row.value(QLatin1String(presets == &sigPresets() ? "dosesPerDay" : "days"));
            const auto ours = presets == &sigPresets() ? sigDosesPerDay(preset.code) : durationDays(preset.code);
            EXPECT_EQ(ours, amount.isNull() ? std::nullopt : std::optional<int>(amount.toInt()));
        }
    }
}
