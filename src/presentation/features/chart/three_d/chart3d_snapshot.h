#pragma once

#include "core/dental/tooth_numbering.h"
#include "presentation/features/chart/three_d/chart3d_style.h"

#include <QByteArray>

#include <qcorotask.h>

namespace orvik {

// A chart drawn in 3D offscreen as PNG bytes, for documents and sharing; no view on screen needed. Runs on
// the UI thread (the scene cache is not guarded).
class Chart3DSnapshot {
public:
    struct Options {
        bool fa = false;
        int width = 1200;
        int height = 760;
        bool numbers = true;
        std::optional<PerioByTooth> perio;
        std::optional<bool> primary; // none: primaryFor(records)
        std::optional<int> selectedTooth;
        std::optional<RenderSettings> settings; // the view to copy: camera, jaw, arches, gums, x-ray
    };

    static constexpr QRgb ground = 0xFFF6F3EE;
    static constexpr QRgb xrayGround = 0xFF151A22;

    // Any record on a primary tooth (51 to 85).
    static bool primaryFor(const QList<ClinicalRecord> &records);
    // The label font's pixel size: the picture's height ÷ 52.
    static double labelPixelSize(int height) { return height / 52.0; }

    // Throws AppException when the picture cannot be drawn or encoded; what it made is released either way.
    static QByteArray render(const QList<ClinicalRecord> &records, ToothNumberingSystem numbering,
                             const Options &options);
    static QImage image(const QList<ClinicalRecord> &records, ToothNumberingSystem numbering, const Options &options);
    static QCoro::Task<QByteArray> png(QList<ClinicalRecord> records, ToothNumberingSystem numbering,
                                       Options options);
};

} // namespace orvik
