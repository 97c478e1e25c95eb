#include "data/documents/radiograph_pdf.h"

#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_stored_text.h"
#include "data/documents/plain_pdf.h"
#include "data/local/config/clinic_config.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace orvik {

using namespace pdf;

namespace {

constexpr double kA4W = 595.275590551181;
constexpr double kA4H = 841.8897637795275;
constexpr double kMountMargin = 24;
constexpr double kHeaderAllowance = 110;
const QColor kFrameGrey(0x75, 0x75, 0x75);
const QColor kEmptyGrey(0x9E, 0x9E, 0x9E);
const QColor kRuleGrey(0xBD, 0xBD, 0xBD);
const QColor kDarkGrey(0x42, 0x42, 0x42);

QString tr2(bool fa, const char *en, const QString &persian)
{
    return fa ? persian : QString::fromUtf8(en);
}

// The picture as it is meant to be seen (its orientation tag applied), as PNG; bytes that do not decode come
// back as they are, so the document fails on them where pictures are placed.
QByteArray upright(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return bytes;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    return png;
}

ElementPtr styled(const QString &content, double size, bool bold = false, std::optional<QColor> colour = std::nullopt,
                  Align align = Align::start, std::optional<bool> rtl = std::nullopt)
{
    TextOptions options;
    options.style.size = size;
    options.style.bold = bold;
    options.style.color = colour;
    options.align = align;
    options.rtl = rtl;
    return text(content, std::move(options));
}

// The header and the grid on one page: the grid centred under the header and scaled down, never up, to the
// room the header leaves.
class MountPage final : public Element {
public:
    MountPage(ElementPtr header, ElementPtr grid, double gridWidth, double pageHeight)
        : header_(std::move(header)), grid_(std::move(grid)), gridWidth_(gridWidth), pageHeight_(pageHeight)
    {
    }
    double maxWidth(const LayoutContext &) const override { return gridWidth_; }
    Laid layout(const LayoutContext &ctx, double width) const override
    {
        Laid head = header_->layout(ctx, width);
        Laid grid = grid_->layout(ctx, gridWidth_);
        const double room = std::max(1.0, pageHeight_ - head.height - 4 - 1);
        const double scale = std::min({1.0, width / std::max(1.0, grid.width), room / std::max(1.0, grid.height)});
        const double dx = (width - grid.width * scale) / 2;
        const double top = head.height + 4;
        return {width, top + grid.height * scale, [head, grid, scale, dx, top](QPainter &p, QPointF at) {
                    if (head.paint)
                        head.paint(p, at);
                    p.save();
                    p.translate(at + QPointF(dx, top));
                    p.scale(scale, scale);
                    if (grid.paint)
                        grid.paint(p, QPointF(0, 0));
                    p.restore();
                }};
    }
    QString describe() const override { return QStringLiteral("mount sheet"); }

private:
    ElementPtr header_, grid_;
    double gridWidth_, pageHeight_;
};

} // namespace

RadiographPdf::RadiographPdf(ClinicalPdf &clinical, PdfExport &exporter) : clinical_(clinical), exporter_(exporter)
{
}

double RadiographPdf::slotAspect(const MountPdfSlot &slot)
{
    if (slot.imageBytes) {
        QBuffer buffer;
        buffer.setData(*slot.imageBytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        const auto turn = reader.transformation();
        if (turn.testFlag(QImageIOHandler::TransformationRotate90))
            size.transpose();
        if (size.width() > 0 && size.height() > 0)
            return double(size.width()) / size.height();
    }
    switch (slot.filmType) {
    case RadiographType::periapical: return 0.75;
    case RadiographType::panoramic: return 2.0;
    default: return 4.0 / 3.0;
    }
}

MountPdfLayout RadiographPdf::mountPdfLayout(const QHash<QPair<int, int>, double> &aspects, int columns, int rows,
                                             double labelHeight)
{
    const int c = std::max(1, columns), r = std::max(0, rows);
    QList<double> factors(r, 0);
    for (auto it = aspects.begin(); it != aspects.end(); ++it) {
        const int row = it.key().second;
        if (row < 0 || row >= r || !(it.value() > 0))
            continue;
        factors[row] = std::max(factors[row], 1.0 / it.value());
    }
    double sum = 0;
    for (double &f : factors) {
        if (f <= 0)
            f = 1;
        sum += f;
    }
    sum = std::max(sum, 1e-9);
    const double portrait =
        std::max(1.0,
                 std::min((kA4W - 2 * kMountMargin) / c - 6,
                          (kA4H - 2 * kMountMargin - kHeaderAllowance - r * (labelHeight + 6)) / sum));
    const double landscape =
        std::max(1.0,
                 std::min((kA4H - 2 * kMountMargin) / c - 6,
                          (kA4W - 2 * kMountMargin - kHeaderAllowance - r * (labelHeight + 6)) / sum));
    MountPdfLayout layout;
    layout.landscape = landscape > portrait;
    layout.pictureWidth = layout.landscape ? landscape : portrait;
    for (const double f : factors)
        layout.rowHeights.append(f * layout.pictureWidth);
    return layout;
}

QCoro::Task<QString> RadiographPdf::radiographMount(QString clinicName, int columns, bool fa, QString title,
                                                    QString patientName, int rows, QList<MountPdfSlot> mountSlots)
{
    auto exporting = exporter_.present(
        [=, this]() {
            return buildRadiographMountDocument(clinicName, columns, fa, title, patientName, rows, mountSlots);
        },
        QStringLiteral("radiograph-mount"));
    co_return co_await std::move(exporting);
}

QCoro::Task<Document> RadiographPdf::buildRadiographMountDocument(QString clinicName, int columns, bool fa,
                                                                  QString title, QString patientName, int rows,
                                                                  QList<MountPdfSlot> mountSlots)
{
    auto fetching = clinical_.letterhead().documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    QHash<QPair<int, int>, MountPdfSlot> byPlace;
    for (const MountPdfSlot &s : mountSlots)
        byPlace.insert({s.column, s.row}, s);
    QHash<QPair<int, int>, double> aspects;
    for (auto it = byPlace.begin(); it != byPlace.end(); ++it)
        aspects.insert(it.key(), slotAspect(it.value()));
    const MountPdfLayout layout = mountPdfLayout(aspects, columns, rows);
    const double w = layout.pictureWidth;
    const int c = std::max(1, columns);

    TableSpec grid;
    grid.border = 0;
    grid.padding = QMarginsF(3, 3, 3, 3);
    for (int i = 0; i < c; ++i)
        grid.columns.push_back(TableColumn::fixed(w + 6));
    for (int r = 0; r < layout.rowHeights.size(); ++r) {
        const double h = layout.rowHeights[r];
        TableRow cells;
        for (int col = 0; col < c; ++col) {
            const auto found = byPlace.find({col, r});
            if (found == byPlace.end()) {
                cells.push_back(TableCell{space(w, h + 12), std::nullopt, std::nullopt});
                continue;
            }
            const MountPdfSlot &slot = found.value();
            ElementPtr inside;
            if (slot.imageBytes) {
                inside = image(upright(*slot.imageBytes), w - 1, h - 1);
            } else {
                const double line = 14;
                inside = column({vspace(std::max(0.0, (h - 1 - line) / 2)),
                                 styled(tr2(fa, "Empty", QStringLiteral("خالی")), 9, false, kEmptyGrey, Align::center)});
            }
            BoxStyle frame;
            frame.border = 0.5;
            frame.borderColor = kFrameGrey;
            frame.background = Qt::black;
            frame.width = w;
            frame.height = h;
            BoxStyle labelLine;
            labelLine.width = w;
            labelLine.height = 12;
            const auto labelDirection = firstStrongIsRtl(slot.label);
            ElementPtr label = column(
                {vspace(2), styled(slot.label, 8, false, std::nullopt, Align::center, labelDirection.value_or(fa))});
            cells.push_back(TableCell{column({box(inside, frame), box(label, labelLine)}), std::nullopt, std::nullopt});
        }
        grid.rows.push_back(std::move(cells));
    }

    const QString shownTitle = title.trimmed().isEmpty() ? tr2(fa, "Film Mount", QStringLiteral("مونتاژ فیلم")) : title;
    clinical_pdf::HeaderOptions options;
    options.titleRtl = pdfTextDirectionOf(shownTitle, fa);
    const auto labels = clinical_pdf::Labels::of(fa);
    ElementPtr header = clinical_._header(clinicName, shownTitle, patientName, fa, labels, logo, options);

    Section section;
    section.rtl = fa;
    const QSizeF size = layout.landscape ? QSizeF(kA4H, kA4W) : QSizeF(kA4W, kA4H);
    section.page.size = QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    section.page.margins = QMarginsF(kMountMargin, kMountMargin, kMountMargin, kMountMargin);
    section.content.push_back(
        std::make_shared<MountPage>(header, table(std::move(grid)), c * (w + 6), size.height() - 2 * kMountMargin));
    std::vector<Section> sections;
    sections.push_back(std::move(section));
    co_return clinical_pdf::document(QStringLiteral("radiograph-mount"), std::move(sections));
}

std::optional<QString> RadiographPdf::_severityLabel(const std::optional<QString> &severity, bool fa)
{
    if (!severity)
        return std::nullopt;
    const QString s = severity->toLower();
    if (s == QLatin1String("mild"))
        return tr2(fa, "Mild", QStringLiteral("خفیف"));
    if (s == QLatin1String("moderate"))
        return tr2(fa, "Moderate", QStringLiteral("متوسط"));
    if (s == QLatin1String("severe"))
        return tr2(fa, "Severe", QStringLiteral("شدید"));
    return std::nullopt;
}

QString RadiographPdf::consultLineHeading(const ConsultPdfLine &line, bool fa) const
{
    const QString tooth =
        tr2(fa, "Tooth ", QStringLiteral("دندان ")) + clinical_.letterhead().config().tooth(line.tooth, fa);
    QString heading = joinParts({tooth, line.title}, fa);
    if (const auto label = _severityLabel(line.severity, fa))
        heading += QStringLiteral(" (") + *label + QStringLiteral(")");
    return heading;
}

QCoro::Task<QString> RadiographPdf::radiographConsult(QString clinicName, bool fa, std::optional<QByteArray> imageBytes,
                                                      QString patientName, ConsultPdfReport report)
{
    auto exporting = exporter_.present(
        [=, this]() { return buildRadiographConsultDocument(clinicName, fa, imageBytes, patientName, report); },
        QStringLiteral("radiograph-consult"));
    co_return co_await std::move(exporting);
}

QCoro::Task<Document> RadiographPdf::buildRadiographConsultDocument(QString clinicName, bool fa,
                                                                    std::optional<QByteArray> imageBytes,
                                                                    QString patientName, ConsultPdfReport report)
{
    auto fetching = clinical_.letterhead().documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    const auto labels = clinical_pdf::Labels::of(fa);
    Section section = clinical_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(clinical_._header(clinicName, tr2(fa, "Radiograph Consultation", QStringLiteral("گزارش بررسی رادیوگرافی")),
                                  patientName, fa, labels, logo));
    if (imageBytes) {
        c.push_back(vspace(6));
        c.push_back(image(upright(*imageBytes), std::nullopt, 240));
        c.push_back(vspace(10));
    }
    c.push_back(styled(report.summary, 12, true));
    auto block = [&](const ConsultPdfLine &line) {
        Elements items{styled(consultLineHeading(line, fa), 12, true)};
        if (!line.explanation.isEmpty())
            items.push_back(styled(line.explanation, 11));
        if (!line.recommendation.isEmpty()) {
            TextOptions options;
            options.style.size = 11;
            options.style.italic = true;
            options.style.color = kDarkGrey;
            items.push_back(text(plain_pdf::labelled(tr2(fa, "Recommended", QStringLiteral("توصیه")), line.recommendation),
                                 std::move(options)));
        }
        items.push_back(vspace(8));
        return column(std::move(items));
    };
    auto group = [&](const QList<ConsultPdfLine> &lines, const QString &heading) {
        if (lines.isEmpty())
            return;
        c.push_back(vspace(12));
        c.push_back(styled(heading, 14, true));
        c.push_back(vspace(4));
        for (const ConsultPdfLine &l : lines)
            c.push_back(block(l));
    };
    group(report.problems, tr2(fa, "Needs attention", QStringLiteral("نیازمند بررسی")));
    group(report.others, tr2(fa, "Existing & noted", QStringLiteral("موارد موجود")));
    c.push_back(vspace(20));
    TextOptions notice;
    notice.style.size = 8;
    notice.style.italic = true;
    notice.style.color = clinical_pdf::kDisclaimerGrey;
    c.push_back(text(tr2(fa,
                         "This is an AI-assisted summary to help explain your X-ray. It is not a final diagnosis — "
                         "your dentist will confirm.",
                         QStringLiteral("این خلاصه با کمک هوش مصنوعی تهیه شده و تشخیص نهایی نیست؛ دندانپزشک شما آن را "
                                        "تأیید می\u200Cکند.")),
                     std::move(notice)));
    std::vector<Section> sections;
    sections.push_back(std::move(section));
    co_return clinical_pdf::document(QStringLiteral("radiograph-consult"), std::move(sections));
}

QStringList RadiographPdf::radiographMeasurementHeaders(bool fa)
{
    return {QStringLiteral("#"), tr2(fa, "Kind", QStringLiteral("نوع")), tr2(fa, "Value", QStringLiteral("مقدار"))};
}

QCoro::Task<QString> RadiographPdf::radiographReport(RadiographReportInput input)
{
    auto exporting = exporter_.present([=, this]() { return buildRadiographReportDocument(input); },
                                       QStringLiteral("radiograph-report"));
    co_return co_await std::move(exporting);
}

QCoro::Task<Document> RadiographPdf::buildRadiographReportDocument(RadiographReportInput input)
{
    auto fetching = clinical_.letterhead().documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    const bool fa = input.fa;
    const auto labels = clinical_pdf::Labels::of(fa);
    const QString title = tr2(fa, "Radiograph Report", QStringLiteral("گزارش رادیوگرافی"));
    const QString captured = AppDate::formatFor(input.captured, fa);
    const QString capturedLabel = tr2(fa, "Captured", QStringLiteral("تاریخ تصویر"));

    Section section = clinical_pdf::page(fa);
    const QString details = input.patientDetails;
    const QString running = joinParts({title, input.patientName, plain_pdf::labelled(capturedLabel, captured)}, fa);
    section.header = [running, details, fa](int page, int) -> ElementPtr {
        if (page <= 1)
            return nullptr;
        TextStyle grey;
        grey.size = 8;
        grey.color = kPdfGrey;
        Elements items{pdfStoredText(running, fa, grey)};
        if (!details.isEmpty())
            items.push_back(pdfStoredText(details, fa, grey));
        items.push_back(rule(0.5, kRuleGrey, 8));
        items.push_back(vspace(8));
        return column(std::move(items));
    };
    section.footer = [labels, fa](int page, int count) -> ElementPtr {
        auto digits = [fa](int n) { return localDigits(QString::number(n), fa); };
        TextStyle grey;
        grey.size = 8;
        grey.color = kPdfGrey;
        const QString line = fa ? QStringLiteral("صفحه ") + digits(page) + QStringLiteral(" از ") + digits(count)
                                : QStringLiteral("Page ") + digits(page) + QStringLiteral(" of ") + digits(count);
        RowOptions spread;
        spread.main = MainAlign::spaceBetween;
        return column({vspace(8), row({clinical_pdf::footer(labels), text(line, grey)}, spread)});
    };

    Elements &c = section.content;
    clinical_pdf::HeaderOptions options;
    options.date = input.captured;
    if (!details.isEmpty())
        options.details.push_back(pdfStoredText(details, fa));
    c.push_back(clinical_._header(input.clinicName, title, input.patientName, fa, labels, logo, options));
    c.push_back(vspace(6));
    QString line = plain_pdf::labelled(tr2(fa, "Image", QStringLiteral("تصویر")), input.filmTypeLabel);
    if (!input.teeth.isEmpty())
        line += QStringLiteral("   ")
            + plain_pdf::labelled(tr2(fa, "Teeth", QStringLiteral("دندان\u200Cها")), pdfRun(input.teeth, fa));
    line += QStringLiteral("   ") + plain_pdf::labelled(capturedLabel, captured);
    c.push_back(styled(line, 11));
    c.push_back(vspace(8));
    c.push_back(image(upright(input.imageBytes), std::nullopt, 300));
    c.push_back(vspace(10));
    c.push_back(styled(tr2(fa, "Measurements", QStringLiteral("اندازه\u200Cگیری\u200Cها")), 12, true));
    c.push_back(vspace(4));
    if (input.measurements.isEmpty()) {
        c.push_back(styled(tr2(fa, "Nothing recorded.", QStringLiteral("موردی ثبت نشده است.")), 11));
    } else {
        plain_pdf::Grid grid;
        grid.headers = radiographMeasurementHeaders(fa);
        for (int i = 0; i < input.measurements.size(); ++i)
            grid.rows.append(
                {localDigits(QString::number(i + 1), fa), input.measurements[i].first, input.measurements[i].second});
        grid.stored = {2};
        grid.headerBand = clinical_pdf::kHeaderBand;
        grid.padding = QMarginsF(5, 3, 5, 3);
        c.push_back(plain_pdf::grid(grid, fa));
    }
    c.push_back(vspace(6));
    TextOptions calibration;
    calibration.style.size = 9;
    calibration.style.italic = true;
    calibration.style.color = kPdfGrey;
    c.push_back(
        text(plain_pdf::labelled(tr2(fa, "Calibration", QStringLiteral("کالیبراسیون")), pdfRun(input.calibration, fa)),
             std::move(calibration)));
    if (!input.note.isEmpty()) {
        c.push_back(vspace(8));
        c.push_back(pdfLabelled(tr2(fa, "Note", QStringLiteral("توضیح")), input.note, fa));
    }
    c.push_back(vspace(12));

    const QString dentist = input.dentistName.isEmpty() ? QStringLiteral("______________________") : input.dentistName;
    BoxStyle stamp;
    stamp.width = 220;
    stamp.height = 60;
    stamp.padding = QMarginsF(5, 5, 5, 5);
    stamp.border = 0.8;
    stamp.borderColor = kFrameGrey;
    ElementPtr stampBox = box(
        column({styled(tr2(fa, "Dentist's signature and stamp", QStringLiteral("مهر و امضای دندانپزشک")), 9), vspace(16),
                styled(tr2(fa, "Registration no.", QStringLiteral("شماره نظام پزشکی")) + QStringLiteral(": ______________"),
                       9)}),
        stamp);
    RowOptions bottoms;
    bottoms.main = MainAlign::spaceBetween;
    bottoms.cross = RowAlign::bottom;
    c.push_back(keep(
        row({pdfLabelled(tr2(fa, "Dentist", QStringLiteral("دندانپزشک")), dentist, fa), hspace(12), stampBox}, bottoms),
        QStringLiteral("signature")));
    std::vector<Section> sections;
    sections.push_back(std::move(section));
    co_return clinical_pdf::document(QStringLiteral("radiograph-report"), std::move(sections));
}

} // namespace orvik
