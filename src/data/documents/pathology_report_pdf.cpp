#include "data/documents/pathology_report_pdf.h"

#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/pdf_stored_text.h"
#include "data/repositories/consult_case_support.h"
#include "domain/ai/consult_reports.h"
#include "domain/entities/patient_sex.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

namespace orvik {

namespace {

using Kind = PathologyPdfBlockKind;

struct Words {
    QString patient, date, age, sex, reason, notes, noResult, recommendations, biopsy, referral, diagnosis, confidence,
        findings, impression, redFlags, differential, limitations, likely, possible, uncertain, title, disclaimer;
};

const Words &wordsOf(bool fa)
{
    static const Words en{
        QStringLiteral("Patient"),
        QStringLiteral("Date"),
        QStringLiteral("Patient age (optional)"),
        QStringLiteral("Biological sex (optional)"),
        QStringLiteral("Reason for study"),
        QStringLiteral("Additional notes"),
        QStringLiteral("No result."),
        QStringLiteral("Recommendations"),
        QStringLiteral("Biopsy recommended"),
        QStringLiteral("Referral recommended"),
        QStringLiteral("Most likely diagnosis"),
        QStringLiteral("Confidence"),
        QStringLiteral("Findings"),
        QStringLiteral("Impression"),
        QStringLiteral("Red flags"),
        QStringLiteral("Differential"),
        QStringLiteral("Limitations"),
        QStringLiteral("likely"),
        QStringLiteral("possible"),
        QStringLiteral("uncertain"),
        QStringLiteral("Pathology report"),
        QStringLiteral("AI-assisted report. Clinical correlation and professional judgment required."),
    };
    static const Words persian{
        QStringLiteral("بیمار"),
        QStringLiteral("تاریخ"),
        QStringLiteral("سن بیمار (اختیاری)"),
        QStringLiteral("جنس زیستی (اختیاری)"),
        QStringLiteral("علت بررسی"),
        QStringLiteral("توضیحات تکمیلی"),
        QStringLiteral("نتیجه\u200Cای نیست."),
        QStringLiteral("توصیه\u200Cها"),
        QStringLiteral("بیوپسی توصیه می\u200Cشود"),
        QStringLiteral("ارجاع به متخصص توصیه می\u200Cشود"),
        QStringLiteral("محتمل\u200Cترین تشخیص"),
        QStringLiteral("میزان اطمینان"),
        QStringLiteral("یافته\u200Cها"),
        QStringLiteral("برداشت"),
        QStringLiteral("علائم هشدار"),
        QStringLiteral("تشخیص افتراقی"),
        QStringLiteral("محدودیت\u200Cها"),
        QStringLiteral("محتمل"),
        QStringLiteral("ممکن"),
        QStringLiteral("نامشخص"),
        QStringLiteral("گزارش پاتولوژی"),
        QStringLiteral(
            "این گزارش با کمک هوش مصنوعی تهیه شده است. همبستگی بالینی و قضاوت حرفه\u200Cای پزشک الزامی است."),
    };
    return fa ? persian : en;
}

QString trimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

// Digits with an optional "year"/"years" show as the number alone; anything else as typed.
QString ageForReader(const std::optional<QString> &age, bool fa)
{
    static const QRegularExpression years(QStringLiteral("^(\\d{1,3})(\\s*years?)?$"));
    const QString typed = trimmed(age);
    const auto match = years.match(typed);
    if (!match.hasMatch())
        return typed;
    return fa ? faDigits(match.captured(1)) : match.captured(1);
}

QString confidenceWord(const QString &stored, const Words &w)
{
    const QString key = stored.trimmed().toLower();
    if (key == QLatin1String("likely"))
        return w.likely;
    if (key == QLatin1String("possible"))
        return w.possible;
    if (key == QLatin1String("uncertain"))
        return w.uncertain;
    return stored;
}

class Blocks {
public:
    void labelled(const QString &label, const QString &value)
    {
        if (!value.trimmed().isEmpty())
            out_.push_back({Kind::labelled, value, label});
    }
    void heading(const QString &text) { out_.push_back({Kind::heading, text, {}}); }
    void bullet(const QString &text) { out_.push_back({Kind::bullet, text, {}}); }
    void text(const QString &text)
    {
        if (!text.trimmed().isEmpty())
            out_.push_back({Kind::text, text.trimmed(), {}});
    }
    QList<PathologyPdfBlock> take() { return std::move(out_); }

private:
    QList<PathologyPdfBlock> out_;
};

constexpr double kThumbWidth = 80;
constexpr double kThumbEndMargin = 8;
constexpr double kThumbSquare = 72;
constexpr double kContentWidth = pdf::kA4Width - 2 * 32;

// At most two lines of the caption at 8 pt in a thumbnail's width.
QString twoLines(const QString &caption)
{
    QFont font(PdfFonts::regular());
    font.setPixelSize(8); // the writer runs at 72 dpi: a pixel is a point
    const QFontMetricsF metrics(font);
    return metrics.elidedText(caption, Qt::ElideRight, 2 * kThumbWidth - 16);
}

pdf::ElementPtr thumbnail(const QByteArray &png, const QString &caption)
{
    using namespace pdf;
    TextOptions options;
    options.style.size = 8;
    options.align = Align::center;
    options.rtl = pdfTextDirectionOf(caption);
    ColumnOptions centred;
    centred.cross = CrossAlign::center;
    BoxStyle square;
    square.width = kThumbSquare;
    square.height = kThumbSquare;
    BoxStyle cell;
    cell.width = kThumbWidth;
    return row({box(column({box(image(png, kThumbSquare, kThumbSquare), square), vspace(4),
                            text(twoLines(caption), std::move(options))},
                           centred),
                    cell),
                hspace(kThumbEndMargin)});
}

} // namespace

QString PathologyPdfBlock::toString() const
{
    return kind == Kind::labelled ? label + QStringLiteral(": ") + text : text;
}

QList<PathologyPdfBlock> pathologyPdfBlocks(const PathologyCase &c, bool fa, const std::optional<QString> &patientName)
{
    const Words &w = wordsOf(fa);
    Blocks b;
    b.labelled(w.patient, patientName ? patientName->trimmed() : QStringLiteral("—"));
    b.labelled(w.date, AppDate::formatFor(c.createdAt.toLocalTime().date(), fa));
    b.labelled(w.age, ageForReader(c.patientAge, fa));
    if (c.patientSex)
        b.labelled(w.sex, patientSexLabelFor(c.patientSex, fa).value_or(*c.patientSex));
    b.labelled(w.reason, pathologyReasonLabel(fa, c.reasonForStudy.value_or(QString())));
    b.labelled(w.notes, c.clinicalNote.value_or(QString()));

    if (!c.report || !c.report->hasStructuredContent()) {
        const QString result = trimmed(c.resultText);
        b.text(result.isEmpty() ? w.noResult : result);
        return b.take();
    }
    const PathologyReport &r = *c.report;
    const bool biopsy = r.biopsyRecommended.value_or(false);
    const bool refer = r.refer.value_or(false);
    if (biopsy || refer) {
        b.heading(w.recommendations);
        if (biopsy)
            b.bullet(w.biopsy);
        if (refer)
            b.bullet(w.referral);
    }
    if (r.diagnosis && !r.diagnosis->isEmpty()) {
        b.heading(w.diagnosis);
        b.text(*r.diagnosis);
        if (r.confidence && !r.confidence->isEmpty())
            b.labelled(w.confidence, confidenceWord(*r.confidence, w));
    }
    if (r.findings && !r.findings->isEmpty()) {
        b.heading(w.findings);
        b.text(*r.findings);
    }
    if (r.impression && !r.impression->isEmpty() && trimmed(r.impression) != trimmed(r.diagnosis)) {
        b.heading(w.impression);
        b.text(*r.impression);
    }
    if (!r.redFlags.isEmpty()) {
        b.heading(w.redFlags);
        for (const QString &flag : r.redFlags)
            b.bullet(flag);
    }
    if (!r.differential.isEmpty()) {
        b.heading(w.differential);
        for (const QString &entry : r.differential)
            b.bullet(entry);
    }
    if (r.recommendations && !r.recommendations->isEmpty()) {
        b.heading(w.recommendations);
        b.text(*r.recommendations);
    }
    if (r.limitations && !r.limitations->isEmpty()) {
        b.heading(w.limitations);
        b.text(*r.limitations);
    }
    return b.take();
}

PathologyReportPdf::PathologyReportPdf(PdfLetterhead &letterhead) : letterhead_(letterhead)
{
}

std::optional<QByteArray> PathologyReportPdf::coverSquare(const QByteArray &bytes, int side)
{
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull() || side <= 0)
        return std::nullopt;
    const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage square = scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

QCoro::Task<pdf::Document> PathologyReportPdf::buildPathologyReportPdf(PathologyCase c, bool fa,
                                                                       std::optional<QString> patientName)
{
    using namespace pdf;
    const Words &w = wordsOf(fa);
    auto fetchingLogo = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetchingLogo);

    Elements thumbs;
    for (int i = 0; i < c.imagePaths.size(); ++i) {
        auto checking = consult::keptImageToRead(c.imagePaths[i]);
        const std::optional<QString> path = co_await std::move(checking);
        if (!path)
            continue;
        const std::optional<QByteArray> bytes = consult::readWholeFile(*path);
        const std::optional<QByteArray> png = bytes ? coverSquare(*bytes, 216) : std::nullopt;
        if (!png)
            continue;
        QString caption;
        if (i < c.images.size()) {
            caption = pathologyImageTypeLabel(fa, c.images[i].type);
            if (!c.images[i].caption.value_or(QString()).isEmpty())
                caption += QStringLiteral(": ") + *c.images[i].caption;
        } else {
            caption = QString::number(i + 1);
            if (fa)
                caption = faDigits(caption);
        }
        thumbs.push_back(thumbnail(*png, caption));
    }

    Elements group{vspace(12)};
    if (!thumbs.empty()) {
        const int perRow = std::max(1, int((kContentWidth + kThumbEndMargin) / (kThumbWidth + kThumbEndMargin)));
        for (size_t at = 0; at < thumbs.size(); at += size_t(perRow)) {
            Elements line(thumbs.begin() + qsizetype(at),
                          thumbs.begin() + qsizetype(std::min(thumbs.size(), at + size_t(perRow))));
            group.push_back(row(std::move(line)));
        }
        group.push_back(vspace(12));
    }
    TextOptions disclaimer;
    disclaimer.style.size = 8;
    disclaimer.style.italic = true;
    group.push_back(text(w.disclaimer, std::move(disclaimer)));
    group.push_back(vspace(8));

    Elements content{letterhead_.block(logo, {}, fa), vspace(6)};
    TextOptions title;
    title.style.bold = true;
    title.style.size = 14;
    content.push_back(text(w.title, std::move(title)));
    content.push_back(vspace(8));

    bool groupPlaced = false;
    auto placeGroup = [&] {
        if (groupPlaced)
            return;
        groupPlaced = true;
        content.push_back(column(group));
    };
    TextStyle details;
    details.size = 10;
    TextStyle headingStyle;
    headingStyle.bold = true;
    headingStyle.size = 11;
    for (const PathologyPdfBlock &block : pathologyPdfBlocks(c, fa, patientName)) {
        switch (block.kind) {
        case Kind::heading:
            placeGroup();
            content.push_back(vspace(6));
            content.push_back(text(block.text, headingStyle));
            content.push_back(vspace(2));
            break;
        case Kind::labelled:
            content.push_back(pdfLabelled(block.label, block.text, fa, std::nullopt, groupPlaced ? TextStyle{} : details));
            break;
        case Kind::bullet:
            placeGroup();
            content.push_back(pdfStoredText(QStringLiteral("• ") + block.text, fa));
            break;
        case Kind::text:
            placeGroup();
            content.push_back(pdfStoredText(block.text, fa));
            break;
        }
    }
    placeGroup();

    Section section;
    section.page = PageSetup{QPageSize(QPageSize::A4), QMarginsF(32, 32, 32, 32)};
    section.rtl = fa;
    section.content = std::move(content);
    Document document;
    document.theme = PdfFonts::theme();
    document.title = w.title;
    document.sections.push_back(std::move(section));
    co_return document;
}

} // namespace orvik
