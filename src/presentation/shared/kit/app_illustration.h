#pragma once

#include "core/theme/rudodaza_colors.h"

#include <QColor>
#include <QWidget>

namespace orvik {

// The drawings of empty and failure states, in their declared order.
enum class AppIllustrationKind {
    treatmentPlan,
    supplies,
    patients,
    selectPatient,
    noResults,
    waitlist,
    family,
    team,
    devices,
    schedule,
    allClear,
    reminders,
    birthdays,
    toothChart,
    notes,
    consent,
    prescriptions,
    documents,
    timeline,
    communication,
    imaging,
    aiAnalysis,
    ledger,
    labCases,
    audit,
    reports,
    bookingLink,
    error,
};
inline constexpr int kAppIllustrationKindCount = 28;

// The 17 colours of a scene, from the theme's roles (stronger tints in the dark theme).
struct IllustrationPalette {
    QColor backdrop, backdropDot, cardFill, cardLine, brand, accent, textBar, ink, brandSoft, accentDeep, errorMark,
        canvas, textBarFaint, film, filmInk, enamel, enamelShadow;

    static IllustrationPalette of(const RudodazaColors &colors, bool dark);
};

// Paints one scene into the rectangle (a 220 × 180 design frame scaled to it). Never mirrored.
void paintIllustration(QPainter &painter, AppIllustrationKind kind, const IllustrationPalette &palette,
                       const QRectF &target);

// One drawing, width × 0.82 width, in the theme's colours; decorative (hidden from assistive technology).
class AppIllustration : public QWidget {
public:
    AppIllustration(AppIllustrationKind kind, double width = 220, QWidget *parent = nullptr);
    AppIllustrationKind kind() const { return kind_; }
    QSizeF drawnSize() const { return QSizeF(width_, width_ * 0.82); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIllustrationKind kind_;
    double width_;
};

} // namespace orvik
