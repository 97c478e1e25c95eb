#include "l10n/app_localizations.h"
#include "l10n/message_table.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace orvik {
namespace {

QSet<QString> placeholdersOf(const char *form)
{
    QSet<QString> names;
    if (!form)
        return names;
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    auto it = placeholder.globalMatch(QString::fromUtf8(form));
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

QSet<QString> placeholdersOf(const MessageForms &forms)
{
    return placeholdersOf(forms.otherForm) + placeholdersOf(forms.oneForm) + placeholdersOf(forms.zeroForm);
}

// What is wrong with one language's forms of an entry; empty when nothing.
QStringList problemsOf(const MessageEntry &entry, const MessageForms &forms, const char *language)
{
    QStringList problems;
    const QString where = QString::fromLatin1(entry.name) + QLatin1Char(' ') + QLatin1String(language);
    for (const char *form : {forms.otherForm, forms.oneForm, forms.zeroForm}) {
        if (form == forms.otherForm && (!form || !*form))
            problems << where + QStringLiteral(": no text");
        else if (form && !*form)
            problems << where + QStringLiteral(": an empty plural form");
    }
    QSet<QString> params;
    for (const MessageParam &p : entry.params)
        params.insert(QString::fromLatin1(p.name));
    const QSet<QString> used = placeholdersOf(forms);
    for (const QString &name : used - params)
        problems << where + QStringLiteral(": {") + name + QStringLiteral("} is no parameter");
    for (const QString &name : params - used)
        problems << where + QStringLiteral(": parameter ") + name + QStringLiteral(" is never shown");
    if (forms.pluralBy) {
        const auto by = std::find_if(entry.params.begin(), entry.params.end(), [&](const MessageParam &p) {
            return QLatin1String(p.name) == QLatin1String(forms.pluralBy);
        });
        if (by == entry.params.end() || by->kind == MessageParamKind::Text)
            problems << where + QStringLiteral(": plural by ") + QLatin1String(forms.pluralBy)
                    + QStringLiteral(", which is no number parameter");
    } else if (forms.oneForm || forms.zeroForm) {
        problems << where + QStringLiteral(": plural forms without plural(\"parameter\")");
    }
    return problems;
}

TEST(MessageTable, EveryEntryHasBothLanguagesWithTheSamePlaceholders)
{
    QStringList problems;
    QSet<QString> names;
    for (const MessageEntry &entry : messageTable()) {
        if (names.contains(QLatin1String(entry.name)))
            problems << QLatin1String(entry.name) + QStringLiteral(": twice");
        names.insert(QLatin1String(entry.name));
        problems << problemsOf(entry, entry.en, "en") << problemsOf(entry, entry.fa, "fa");
        if (placeholdersOf(entry.en) != placeholdersOf(entry.fa))
            problems << QLatin1String(entry.name) + QStringLiteral(": English and Persian differ in placeholders");
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("chartedTeeth")));
}

TEST(MessageTable, TheChecksCatchABrokenEntry)
{
    struct Row {
        const char *name;
        MessageEntry entry;
        const char *expected;
    };
    const std::vector<MessageParam> count{{"count", MessageParamKind::Count}};
    const std::vector<MessageParam> text{{"day", MessageParamKind::Text}};
    const std::vector<Row> rows{
        {"empty Persian", {"a", {}, "Alerts", ""}, "a fa: no text"},
        {"unknown placeholder", {"b", count, "{count} x", "{cuont} x"}, "b fa: {cuont} is no parameter"},
        {"parameter never shown", {"c", count, "{count} x", "x"}, "c fa: parameter count is never shown"},
        {"plural by a text",
         {"d", text, plural("day").other("{day}"), "{day}"},
         "d en: plural by day, which is no number parameter"},
        {"empty one form",
         {"e", count, plural("count").other("{count} x").one(""), "{count} x"},
         "e en: an empty plural form"},
    };
    for (const Row &row : rows) {
        QStringList problems = problemsOf(row.entry, row.entry.en, "en") + problemsOf(row.entry, row.entry.fa, "fa");
        EXPECT_TRUE(problems.contains(QLatin1String(row.expected)))
            << row.name << ": " << problems.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST(MessageTable, PlaceholdersAreFilledOnceAndPluralsFollowTheNamedParameter)
{
    struct Row {
        const char *name;
        MessageLanguage lang;
        MessageForms forms;
        double taken;
        const char *expected;
    };
    const MessageForms stock =
        plural("taken").other("{taken} of {needed} for {item}").zero("none of {needed} for {item}");
    const std::vector<Row> rows{
        {"other form, Persian digits", MessageLanguage::fa, stock, 2.5, "۲٫۵ of ۳ for {taken}"},
        {"zero form", MessageLanguage::en, stock, 0, "none of 3 for {taken}"},
        {"one falls back to other", MessageLanguage::en, stock, 1, "1 of 3 for {taken}"},
        {"an unknown placeholder stays", MessageLanguage::en, MessageForms("{nope} {needed}"), 0, "{nope} 3"},
    };
    for (const Row &row : rows) {
        // the item's own text looks like a placeholder and must come out as it is
        const QString out =
            renderMessage(row.lang, row.forms,
                          {messageArgNumber(row.lang, "taken", row.taken), messageArgNumber(row.lang, "needed", 3),
                           messageArgText(row.lang, "item", QStringLiteral("{taken}"))});
        EXPECT_EQ(out, QString::fromUtf8(row.expected)) << row.name;
    }
}

// ---- the zero-width non-joiner in Persian words of the sources ----

// Words that Persian writes with a zero-width non-joiner, always.
const QStringList &joinerWords()
{
    static const QStringList words{
        QStringLiteral("می\u200Cشود"),     QStringLiteral("نمی\u200Cشود"),    QStringLiteral("می\u200Cکند"),
        QStringLiteral("نمی\u200Cکند"),    QStringLiteral("می\u200Cدهد"),     QStringLiteral("نمی\u200Cدهد"),
        QStringLiteral("می\u200Cتوانید"),  QStringLiteral("نمی\u200Cتوانید"), QStringLiteral("داده\u200Cها"),
        QStringLiteral("پری\u200Cاپیکال"), QStringLiteral("دستگاه\u200Cها"),  QStringLiteral("همگام\u200Cسازی"),
        QStringLiteral("عصب\u200Cکشی"),    QStringLiteral("می\u200Cشوید"),    QStringLiteral("گذرواژه\u200Cها"),
    };
    return words;
}

// "file:line: word" for every word of the list written without its non-joiner; a C++ "\u200C" counts
// as the character.
QStringList missingJoiners(const QString &file, const QString &source)
{
    QString text = source;
    text.replace(QStringLiteral("\\u200C"), QStringLiteral("\u200C"), Qt::CaseInsensitive);
    QStringList found;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QString &word : joinerWords()) {
            QString bare = word;
            bare.remove(QChar(0x200C));
            if (lines[i].contains(bare))
                found << file + QLatin1Char(':') + QString::number(i + 1) + QStringLiteral(": ") + bare;
        }
    }
    return found;
}

TEST(PersianJoiners, AWordWithoutItsJoinerIsReportedWithItsFile)
{
    const QString bare = QStringLiteral("داده") + QStringLiteral("ها");
    EXPECT_EQ(missingJoiners(QStringLiteral("a.cpp"), QStringLiteral("x\n\"") + bare + QStringLiteral(" ...\"")),
              QStringList{QStringLiteral("a.cpp:2: ") + bare});
    EXPECT_TRUE(missingJoiners(QStringLiteral("b.cpp"), QStringLiteral("\"داده\\u200Cها\"")).isEmpty());
    EXPECT_TRUE(missingJoiners(QStringLiteral("c.cpp"), QStringLiteral("\"داده\u200Cها\"")).isEmpty());
}

TEST(PersianJoiners, NoSourceFileWritesAListedWordWithoutIt)
{
    const QString root = QDir::cleanPath(test::sourcePath(QStringLiteral("../src")));
    QStringList found;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.def")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        found << missingJoiners(QDir(root).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    EXPECT_GT(files, 0) << "no sources under " << root.toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvik
