#include "core/utils/phone.h"
#include "core/utils/text_input_formatters.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(Phone, StoredFormAndMatchKey)
{
    EXPECT_EQ(storedPhone(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(storedPhone(QString()), std::nullopt);
    EXPECT_EQ(storedPhone(QStringLiteral("\u200E0912 345 6789\u200E")), QStringLiteral("0912 345 6789"));
    EXPECT_EQ(storedPhone(QStringLiteral(" ۰۹۱۲۳۴۵۶۷۸۹\u2069")), QStringLiteral("09123456789"));

    EXPECT_EQ(phoneKey(QStringLiteral("+98 912 345 6789")), QStringLiteral("09123456789"));
    EXPECT_EQ(phoneKey(QStringLiteral("00989123456789")), QStringLiteral("09123456789"));
    EXPECT_EQ(phoneKey(QStringLiteral("9123456789")), QStringLiteral("9123456789"));
    EXPECT_EQ(phoneKey(QStringLiteral("۰۹۱۲-۳۴۵-۶۷۸۹")), QStringLiteral("09123456789"));
    EXPECT_EQ(phoneKey(QStringLiteral("+1 212 555 0123")), QStringLiteral("12125550123"));
}

TEST(Phone, Problems)
{
    const struct {
        const char16_t *text;
        std::optional<PhoneProblem> expected;
    } rows[] = {
        {u"", std::nullopt},
        {u" \u200E ", std::nullopt},
        {u"12345", PhoneProblem::invalid},
        {u"0912345678", PhoneProblem::daroMobileLength},
        {u"091234567890", PhoneProblem::daroMobileLength},
        {u"09123456789", std::nullopt},
        {u"۰۹۱۲۳۴۵۶۷۸۹", std::nullopt},
        {u"0912abc4567", PhoneProblem::invalid},
        {u"++989123456789", PhoneProblem::invalid},
        {u"1234567890123456", PhoneProblem::invalid},
        {u"+44 (20) 7946.0958", std::nullopt},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(phoneProblem(text), row.expected) << text.toStdString();
    }
}

TEST(Phone, DisplayGrouping)
{
    const struct {
        const char16_t *text;
        bool national;
        const char16_t *expected;
    } rows[] = {
        {u"09123456789", true, u"0912 345 6789"},
        {u"02112345678", true, u"021 1234 5678"},
        {u"+989123456789", true, u"+98 912 345 6789"},
        {u"00989123456789", true, u"+98 912 345 6789"},
        {u"+982112345678", true, u"+98 21 1234 5678"},
        {u"+12125550123", true, u"+1 212 555 0123"},
        {u"+11125550123", true, u"+11125550123"}, // not a NANP number
        {u"+4930123456", true, u"+4930123456"}, // any other country as given
        {u"0912-345-6789", true, u"0912 345 6789"}, // same group sizes
        {u"0912 3456 789", true, u"0912 3456 789"}, // the user's own grouping differs
        {u"09123456789", false, u"09123456789"}, // national numbers need the flag
        {u"+989123456789", false, u"+98 912 345 6789"},
        {u"۰۹۱۲۳۴۵۶۷۸۹", true, u"0912 345 6789"},
        {u"call me", true, u"call me"},
        {u"+980123456789", true, u"+980123456789"}, // neither mobile nor landline
    };
    for (const auto &row : rows) {
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(displayPhone(text, row.national), QString::fromUtf16(row.expected)) << text.toStdString();
    }
    EXPECT_EQ(isolatedPhone(QStringLiteral("09123456789"), true), QStringLiteral("\u20660912 345 6789\u2069"));
}

TEST(TextInputFormatters, CodePointLimit)
{
    const CodePointLimitFormatter limit(40);
    const QString forty(40, QLatin1Char('a'));
    const EditValue empty{QString(), 0, 0};

    // A paste of 45 characters keeps the first 40, caret clamped.
    const EditValue pasted = limit.format(empty, {QString(45, QLatin1Char('b')), 45, 45, 40, 45});
    EXPECT_EQ(pasted.text, QString(40, QLatin1Char('b')));
    EXPECT_EQ(pasted.selectionBase, 40);
    EXPECT_EQ(pasted.selectionExtent, 40);
    EXPECT_EQ(pasted.composingStart, -1); // composing starts at the cut end: dropped

    // A 41st character typed into a full field is refused.
    const EditValue full{forty, 40, 40};
    EXPECT_EQ(limit.format(full, {forty + QLatin1Char('z'), 41, 41}), full);

    // Emoji outside the BMP count once: 40 of them fit.
    QString emoji;
    for (int i = 0; i < 40; ++i)
        emoji += QStringLiteral("\U0001F600");
    const EditValue emojiValue{emoji, 80, 80};
    EXPECT_EQ(limit.format(empty, emojiValue), emojiValue);
    // ... and a cut never splits a pair.
    const EditValue cut = limit.format(empty, {emoji + QStringLiteral("\U0001F600"), 82, 82});
    EXPECT_EQ(cut.text, emoji);
}

TEST(TextInputFormatters, InviteCode)
{
    const InviteCodeFormatter f;
    const EditValue typed{QStringLiteral("abc۱۲۳"), 6, 6};
    const EditValue out = f.format({}, typed);
    EXPECT_EQ(out.text, QStringLiteral("ABC123"));
    EXPECT_EQ(out.selectionBase, 6);
    const EditValue clean{QStringLiteral("AB12"), 2, 2};
    EXPECT_EQ(f.format({}, clean), clean);
}
