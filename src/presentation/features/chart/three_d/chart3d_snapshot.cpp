#include "presentation/features/chart/three_d/chart3d_snapshot.h"

#include "core/errors/app_exception.h"
#include "core/theme/app_fonts.h"
#include "core/theme/rudodaza_text.h"
#include "presentation/features/chart/three_d/chart3d_painter.h"

#include <QBuffer>
#include <QPainter>

namespace orvik {

namespace {

constexpr QRgb kLabelInk = 0xFF1F2933;
constexpr QRgb kXrayLabelInk = 0xFFF2F5F9;
constexpr QRgb kSocketInk = 0xFF6B7280;
constexpr double kChipAlpha = 0.86;

} // namespace

bool Chart3DSnapshot::primaryFor(const QList<ClinicalRecord> &records)
{
    return std::any_of(records.cbegin(), records.cend(),
                       [](const ClinicalRecord &r) { return r.toothNumber >= 51 && r.toothNumber <= 85; });
}

QImage Chart3DSnapshot::image(const QList<ClinicalRecord> &records, ToothNumberingSystem numbering,
                              const Options &options)
{
    if (options.width <= 0 || options.height <= 0)
        throw AppException(QStringLiteral("Chart3DSnapshot: empty picture size"));
    AppFonts::ensureRegistered();
    const bool primary = options.primary.value_or(primaryFor(records));
    std::shared_ptr<const DentalScene> scene = DentalScene::of(primary);

    RenderSettings settings;
    if (options.settings) {
        settings = *options.settings;
    } else {
        const ChartView view = ChartViews(scene).preset(ChartViewPreset::facial,
                                                        static_cast<double>(options.width) / options.height);
        settings.camera = view.camera;
        settings.arches = view.arches;
        settings.jawOpeningDeg = 8;
        settings.showGums = true;
        settings.xray = false;
    }
    settings.width = options.width;
    settings.height = options.height;

    const Chart3DStyle style = chart3DStyle(Chart3DPalette::light(), options.perio, records, options.selectedTooth);
    const QColor groundColor = QColor::fromRgba(settings.xray ? xrayGround : ground);
    QColor chip = groundColor;
    chip.setAlphaF(kChipAlpha);

    Chart3DPaintInputs inputs;
    inputs.scene = scene;
    inputs.settings = settings;
    inputs.style = &style;
    for (const SceneTooth &tooth : scene->teeth())
        inputs.labels.insert(tooth.tooth, toothLabel(tooth.tooth, numbering, options.fa));
    inputs.numbers = options.numbers;
    TextStyle label = RudodazaText::role(options.fa, options.fa ? AppFonts::kVazirmatn : AppFonts::kSchibstedGrotesk,
                                         labelPixelSize(options.height), 600, {});
    inputs.labelFont = label.font();
    inputs.labelInk = QColor::fromRgba(settings.xray ? kXrayLabelInk : kLabelInk);
    inputs.chipColor = chip;
    inputs.socketInk = QColor::fromRgba(settings.xray ? kXrayLabelInk : kSocketInk);
    inputs.ground = groundColor;
    inputs.direction = Qt::LeftToRight;

    QImage picture(options.width, options.height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        throw AppException(QStringLiteral("Chart3DSnapshot: the picture could not be made"));
    Chart3DTextCache texts; // released with the snapshot, also on a failure
    const Chart3DPainter painter(std::move(inputs), &texts);
    painter.paint(picture, painter.render(), groundColor);
    return picture;
}

QByteArray Chart3DSnapshot::render(const QList<ClinicalRecord> &records, ToothNumberingSystem numbering,
                                   const Options &options)
{
    QByteArray bytes;
    {
        const QImage picture = image(records, numbering, options);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG"))
            throw AppException(QStringLiteral("Chart3DSnapshot: the picture could not be encoded"));
    }
    return bytes;
}

QCoro::Task<QByteArray> Chart3DSnapshot::png(QList<ClinicalRecord> records, ToothNumberingSystem numbering,
                                             Options options)
{
    co_return render(records, numbering, options);
}

} // namespace orvik
