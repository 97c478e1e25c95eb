#include "data/documents/booking_poster_pdf.h"

#include "data/documents/plain_pdf.h"

#include <QPainter>

#include <qrencode.h>

namespace orvik {

using namespace pdf;

namespace {

const QColor kHeadingColour(0x37, 0x47, 0x4F);
const QColor kBorderGrey(0xBD, 0xBD, 0xBD);

class QrElement final : public Element {
public:
    QrElement(QrMatrix matrix, double side) : matrix_(std::move(matrix)), side_(side) { }
    double maxWidth(const LayoutContext &) const override { return side_; }
    Laid layout(const LayoutContext &, double width) const override
    {
        const double side = std::min(width, side_);
        return {side, side, [m = matrix_, side](QPainter &p, QPointF at) {
                    if (m.size <= 0)
                        return;
                    const double module = side / m.size;
                    p.save();
                    p.setPen(Qt::NoPen);
                    p.setBrush(Qt::black);
                    // a run of dark modules is one rectangle: no hairline seams between neighbours
                    for (int y = 0; y < m.size; ++y)
                        for (int x = 0; x < m.size;) {
                            if (!m.at(x, y)) {
                                ++x;
                                continue;
                            }
                            int end = x;
                            while (end < m.size && m.at(end, y))
                                ++end;
                            p.drawRect(QRectF(at.x() + x * module, at.y() + y * module, (end - x) * module, module));
                            x = end;
                        }
                    p.restore();
                }};
    }
    QString describe() const override { return QStringLiteral("QR code"); }

private:
    QrMatrix matrix_;
    double side_;
};

// The child centred in a block of a fixed height (the page's content area).
class VerticallyCentred final : public Element {
public:
    VerticallyCentred(ElementPtr child, double height) : child_(std::move(child)), height_(height) { }
    double maxWidth(const LayoutContext &ctx) const override { return child_->maxWidth(ctx); }
    Laid layout(const LayoutContext &ctx, double width) const override
    {
        Laid inner = child_->layout(ctx, width);
        const double dy = std::max(0.0, (height_ - inner.height) / 2);
        return {width, std::max(height_, inner.height), [inner, dy](QPainter &p, QPointF at) {
                    if (inner.paint)
                        inner.paint(p, at + QPointF(0, dy));
                }};
    }
    QString describe() const override { return QStringLiteral("poster"); }

private:
    ElementPtr child_;
    double height_;
};

ElementPtr centred(const QString &content, double size, bool bold, std::optional<QColor> colour = std::nullopt,
                   std::optional<bool> rtl = std::nullopt)
{
    TextOptions options;
    options.style.size = size;
    options.style.bold = bold;
    options.style.color = colour;
    options.align = Align::center;
    options.rtl = rtl;
    return text(content, std::move(options));
}

} // namespace

QrMatrix QrMatrix::encode(const QString &text)
{
    QrMatrix m;
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return m;
    m.size = code->width;
    m.dark.resize(m.size * m.size);
    for (int i = 0; i < m.size * m.size; ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

ElementPtr qrCode(const QrMatrix &matrix, double side)
{
    return std::make_shared<QrElement>(matrix, side);
}

QString BookingPosterPdf::_hoursLine(const QString &label, const QString &hours)
{
    const QString l = label.trimmed(), h = hours.trimmed();
    return l.isEmpty() ? h : l + QStringLiteral(": ") + h;
}

Document BookingPosterPdf::buildDocument(const QString &regularFont, const QString &boldFont, const QString &clinicName,
                                         const std::optional<QString> &phone, const QString &heading,
                                         const QString &instruction, bool fa, const QString &linkCaption,
                                         const QString &bookingUrl, const std::optional<QString> &hours,
                                         const QString &hoursLabel)
{
    Q_UNUSED(boldFont) // the bold face is registered under the same family and picked by weight
    const QrMatrix matrix = QrMatrix::encode(bookingUrl);
    if (matrix.size == 0)
        throw PdfLayoutError(QStringLiteral("The booking link cannot be drawn as a QR code"));

    Elements items;
    const QString name = clinicName.trimmed();
    if (!name.isEmpty()) {
        items.push_back(centred(name, 30, true));
        items.push_back(vspace(18));
    }
    items.push_back(centred(heading, 22, true, kHeadingColour));
    items.push_back(vspace(30));
    BoxStyle frame;
    frame.border = 1;
    frame.borderColor = kBorderGrey;
    frame.radius = 12;
    frame.padding = QMarginsF(16, 16, 16, 16);
    frame.background = Qt::white;
    frame.width = 260 + 2 * 16 + 2 * frame.border;
    ColumnOptions middle;
    middle.cross = CrossAlign::center;
    items.push_back(column({box(qrCode(matrix, 260), frame)}, middle));
    items.push_back(vspace(26));
    items.push_back(centred(instruction, 15, false));
    items.push_back(vspace(22));
    items.push_back(centred(linkCaption, 11, false, plain_pdf::kNoteGrey));
    items.push_back(vspace(6));
    items.push_back(centred(bookingUrl, 13, true, std::nullopt, false));
    const QString phoneText = phone.value_or(QString()).trimmed();
    if (!phoneText.isEmpty()) {
        items.push_back(vspace(24));
        items.push_back(centred(phoneText, 12, false, plain_pdf::kNoteGrey, false));
    }
    const QString hoursText = hours.value_or(QString()).trimmed();
    if (!hoursText.isEmpty()) {
        items.push_back(vspace(phoneText.isEmpty() ? 24 : 6));
        items.push_back(centred(_hoursLine(hoursLabel, hoursText), 12, false, plain_pdf::kNoteGrey));
    }
    BoxStyle padded;
    padded.padding = QMarginsF(36, 36, 36, 36);

    Section section = plain_pdf::page(fa);
    // a hair less than the content area, so rounding never pushes the poster onto a second page
    const double contentHeight = kA4Height - section.page.margins.top() - section.page.margins.bottom() - 1;
    section.content.push_back(
        std::make_shared<VerticallyCentred>(box(column(std::move(items), middle), padded), contentHeight));
    Document d = plain_pdf::document(QStringLiteral("booking-poster"), std::move(section));
    d.theme.family = regularFont;
    return d;
}

} // namespace orvik
