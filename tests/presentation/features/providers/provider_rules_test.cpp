#include "presentation/features/providers/rules/provider_rules.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

TEST(ProviderRules, InitialIsTheFirstCharacterInUpperCase)
{
    struct Row {
        const char *name;
        QString typed;
        QString expected;
    };
    const Row rows[] = {
        {"a Latin name", QStringLiteral("ruvo"), QStringLiteral("R")},
        {"a Persian name", QStringLiteral("سارا"), QStringLiteral("س")},
        {"an empty name", QString(), QStringLiteral("?")},
        {"a letter outside the basic plane stays whole", QStringLiteral("\U0001D4D0bc"), QStringLiteral("\U0001D4D0")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(providerInitial(row.typed), row.expected);
    }
}

TEST(ProviderRules, ADraftBecomesATrimmedProviderOnlyWithAName)
{
    const ProviderDraft spaces{QStringLiteral("   "), QStringLiteral("DDS"), 0xFF6A1B9Au, true};
    EXPECT_FALSE(providerFromDraft(spaces, QString()));

    const ProviderDraft typed{QStringLiteral("  Ruvo "), QStringLiteral(" DDS  "), 0xFF6A1B9Au, false};
    const auto edited = providerFromDraft(typed, QStringLiteral("p1"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->id, QStringLiteral("p1"));
    EXPECT_EQ(edited->name, QStringLiteral("Ruvo"));
    EXPECT_EQ(edited->title, QStringLiteral("DDS"));
    EXPECT_EQ(edited->colorValue, std::optional<std::uint32_t>(0xFF6A1B9Au));
    EXPECT_FALSE(edited->active);
    EXPECT_EQ(edited->displayName(), QStringLiteral("Ruvo, DDS"));

    const auto fresh = providerFromDraft(ProviderDraft{QStringLiteral("Ruvo")}, QString());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(QUuid::fromString(fresh->id).version(), QUuid::Random);
    EXPECT_EQ(fresh->displayName(), QStringLiteral("Ruvo"));
    EXPECT_TRUE(fresh->active);
    EXPECT_FALSE(fresh->colorValue);
}

TEST(ProviderRules, TheEditorStartsFromTheProviderOrEmptyAndActive)
{
    EXPECT_EQ(providerDraftOf(std::nullopt), (ProviderDraft{QString(), QString(), std::nullopt, true}));
    Provider p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Ruvo");
    p.title = QStringLiteral("DDS");
    p.colorValue = 0xFF2E7D32u;
    p.active = false;
    EXPECT_EQ(providerDraftOf(p), (ProviderDraft{QStringLiteral("Ruvo"), QStringLiteral("DDS"), 0xFF2E7D32u, false}));
}
