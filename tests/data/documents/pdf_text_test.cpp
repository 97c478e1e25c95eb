#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/pdf_stored_text.h"
#include "data/datasources/remote/http_transport.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QString kLreMark = QStringLiteral("\u202A");
const QString kRleMark = QStringLiteral("\u202B");
const QString kPop = QStringLiteral("\u202C");

TEST(PdfTextDirection, FirstStrongLetterAndWholeText)
{
    struct Case {
        QString text;
        std::optional<bool> firstStrong;
        std::optional<bool> stored;
    } cases[] = {
        {"12 - 34", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {QStringLiteral("Dr. علی رضایی"), false, true},
        {QStringLiteral("علی Smith"), true, true},
        {"Smith", false, false},
        {QStringLiteral("۱۲ مهر"), true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(firstStrongIsRtl(c.text), c.firstStrong) << c.text.toStdString();
        EXPECT_EQ(pdfTextDirectionOf(c.text), c.stored) << c.text.toStdString();
    }
    // the letterhead's rule falls back on the document's direction only without letters
    EXPECT_TRUE(pdfTextDirectionOf(QStringLiteral("021-555"), true));
    EXPECT_FALSE(pdfTextDirectionOf(QStringLiteral("021-555"), false));
    EXPECT_FALSE(pdfTextDirectionOf(QStringLiteral("Clinic دندان"), true));
    EXPECT_TRUE(pdfTextDirectionOf(QStringLiteral("کلینیک Dent"), false));
}

TEST(PdfStoredText, EnglishTitleBeforeAPersianNameRunsRightToLeft)
{
    const QString name = QStringLiteral("Dr. علی رضایی");
    const StoredTextForm persian = pdfStoredTextForm(name, true);
    EXPECT_EQ(persian.content, kRleMark + name + kPop);
    EXPECT_TRUE(persian.rtl);
    EXPECT_EQ(persian.align, pdf::Align::right);
    const StoredTextForm english = pdfStoredTextForm(name, false);
    EXPECT_EQ(english.content, kLreMark + name + kPop);
    EXPECT_TRUE(english.rtl);
    EXPECT_EQ(english.align, pdf::Align::left);
    // without letters the document decides, and nothing is wrapped
    const StoredTextForm digits = pdfStoredTextForm(QStringLiteral("0912"), true);
    EXPECT_EQ(digits.content, QStringLiteral("0912"));
    EXPECT_TRUE(digits.rtl);
}

TEST(PdfStoredText, LabelledRowOnlyWhenTheValueRunsAgainstTheDocument)
{
    EXPECT_TRUE(pdfLabelledIsRow(QStringLiteral("Smith"), true, false));
    EXPECT_FALSE(pdfLabelledIsRow(QStringLiteral("Smith"), false, false));
    EXPECT_TRUE(pdfLabelledIsRow(QStringLiteral("Smith"), false, true));
    EXPECT_FALSE(pdfLabelledIsRow(QStringLiteral("رضایی"), true, false));
    EXPECT_FALSE(pdfLabelledIsRow(QStringLiteral("1402"), false, false));
}

TEST(PdfStoredText, RunsInsidePersianLines)
{
    EXPECT_EQ(pdfLtrRun("AB-12", true), kLreMark + "AB-12" + kPop);
    EXPECT_EQ(pdfLtrRun("AB-12", false), "AB-12");
    EXPECT_EQ(pdfRun("Amoxicillin", true), kLreMark + "Amoxicillin" + kPop);
    EXPECT_EQ(pdfRun(QStringLiteral("آموکسی"), true), QStringLiteral("آموکسی"));
    EXPECT_EQ(pdfRun("Amoxicillin", false), "Amoxicillin");
}

struct LetterheadWorld {
    ClinicSession session;
    ClinicConfig config{session};
    PdfLetterhead letterhead{config, [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                             std::make_shared<HttpTransport>()};

    void settle(const QString &address, const QString &phone, const QString &currency = "$")
    {
        ClinicSettings row(QStringLiteral("clinic-1"));
        row.clinicAddress = address;
        row.clinicPhone = phone;
        row.currencySymbol = currency;
        config.apply(row);
    }
};

TEST(PdfLetterhead, ContactLineJoinsTheAddressByItsOwnDirection)
{
    LetterheadWorld w;
    const QString phone = QStringLiteral("02188776655");
    const QString shown = w.config.phone(phone);
    const QString persian = QStringLiteral("تهران\n  خیابان ولیعصر \r\nپلاک ۱۲");
    EXPECT_EQ(w.letterhead.contactLine(persian, false, phone),
              QStringLiteral("تهران، خیابان ولیعصر، پلاک ۱۲، ") + kLreMark + shown + kPop);
    const QString latin = QStringLiteral("12 Main St\nSuite 4\nSpringfield");
    EXPECT_EQ(w.letterhead.contactLine(latin, true, phone),
              QStringLiteral("12 Main St · Suite 4 · Springfield · ") + shown);
    EXPECT_EQ(w.letterhead.contactLine("", true, ""), QString());
    EXPECT_EQ(w.letterhead.contactLine("", true, phone), kLreMark + shown + kPop);
    EXPECT_TRUE(PdfLetterhead::_contactRtl("", true));
    EXPECT_FALSE(PdfLetterhead::_contactRtl("12", false));
}

TEST(PdfLetterhead, MoneyIsEmbeddedLeftToRightOnlyForALatinSymbol)
{
    LetterheadWorld w;
    w.settle("", "", "$");
    const QString dollars = w.config.money(true, 1250);
    EXPECT_EQ(pdfMoney(w.config, true, 1250), kLreMark + dollars + kPop);
    EXPECT_EQ(pdfMoney(w.config, false, 1250), w.config.money(false, 1250));
    w.settle("", "", QStringLiteral("تومان"));
    EXPECT_EQ(pdfMoney(w.config, true, 1250), w.config.money(true, 1250));
}

TEST(PdfLetterhead, BrandColourParsesOrIsAbsent)
{
    EXPECT_EQ(pdfColorFromHex("#1E88E5"), QColor(0x1E, 0x88, 0xE5));
    EXPECT_EQ(pdfColorFromHex("801E88E5"), QColor(0x1E, 0x88, 0xE5)) << "alpha is ignored";
    EXPECT_FALSE(pdfColorFromHex("blue").has_value());
    EXPECT_FALSE(pdfColorFromHex("").has_value());
}

TEST(PdfLetterhead, AnEmptyLetterheadTakesNoRoom)
{
    LetterheadWorld w;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(72);
    const pdf::LayoutContext ctx{&writer, PdfFonts::theme(), true};
    EXPECT_EQ(w.letterhead.block(std::nullopt, "  ", true)->layout(ctx, 500).height, 0);
    w.settle("", "021555");
    EXPECT_GT(w.letterhead.block(std::nullopt, "", true)->layout(ctx, 500).height, 0)
        << "a phone alone is a letterhead";
}

TEST(PdfFetchableUrl, OnlyHttpsOrLoopbackHttp)
{
    struct Case {
        const char *url;
        bool fetchable;
    } cases[] = {
        {"https://cdn.example.com/a.png?sig=1", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"http://localhost/a.png", true},
        {"http://example.com/a.png", false},
        {"file:///etc/passwd", false},
        {"qrc:/assets/fonts/Vazirmatn-Bold.ttf", false},
        {"data:image/png;base64,AAAA", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isFetchableUrl(QUrl(QString::fromLatin1(c.url))), c.fetchable) << c.url;
    EXPECT_EQ(withoutQuery("https://x/y.png?X-Amz-Signature=abc"), "https://x/y.png");
}

} // namespace
} // namespace orvik
