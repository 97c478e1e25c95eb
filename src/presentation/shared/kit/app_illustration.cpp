#include "presentation/shared/kit/app_illustration.h"

#include "presentation/shared/theme/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvik {

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The painter family: the shared primitives in design units, one scene per kind.
class ScenePainter {
public:
    ScenePainter(QPainter &painter, const IllustrationPalette &palette) : p(painter), c(palette) { }
    virtual ~ScenePainter() = default;
    virtual void paintScene() = 0;

protected:
    QPainter &p;
    const IllustrationPalette &c;

    QBrush fill(const QColor &colour) const { return QBrush(colour); }
    QPen stroke(const QColor &colour, double width, bool round = true) const
    {
        return QPen(colour, width, Qt::SolidLine, round ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    }
    void shape(const QPainterPath &path, const QBrush &brush, const QPen &pen = Qt::NoPen)
    {
        p.setBrush(brush);
        p.setPen(pen);
        p.drawPath(path);
    }
    void disc(QPointF centre, double r, const QColor &colour)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(centre, r, r);
    }
    void ring(QPointF centre, double r, const QColor &colour, double width)
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(stroke(colour, width));
        p.drawEllipse(centre, r, r);
    }
    void line(QPointF a, QPointF b, const QColor &colour, double width)
    {
        p.setPen(stroke(colour, width));
        p.drawLine(a, b);
    }
    void polyline(const QList<QPointF> &points, const QColor &colour, double width)
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(stroke(colour, width));
        p.drawPolyline(points.data(), points.size());
    }
    void tick(QPointF centre, double s, const QColor &colour, double width)
    {
        polyline({centre + QPointF(-s, 0), centre + QPointF(-s * 0.3, s * 0.7), centre + QPointF(s, -s * 0.7)}, colour,
                 width);
    }
    void plus(QPointF centre, double s, const QColor &colour, double width)
    {
        line(centre + QPointF(-s, 0), centre + QPointF(s, 0), colour, width);
        line(centre + QPointF(0, -s), centre + QPointF(0, s), colour, width);
    }
    void roundedRect(const QRectF &r, double radius, const QBrush &brush, const QPen &pen = Qt::NoPen)
    {
        p.setBrush(brush);
        p.setPen(pen);
        p.drawRoundedRect(r, radius, radius);
    }

    void drawBlob()
    {
        disc(QPointF(110, 88), 78, c.backdrop);
        disc(QPointF(30, 42), 9, c.backdropDot);
        disc(QPointF(196, 128), 7, c.backdropDot);
        disc(QPointF(186, 30), 5, c.backdropDot);
    }
    void drawSparkle(QPointF centre, const QColor &colour, double r)
    {
        const double k = 0.12 * r;
        QPainterPath path(centre + QPointF(0, -r));
        path.quadTo(centre + QPointF(k, -k), centre + QPointF(r, 0));
        path.quadTo(centre + QPointF(k, k), centre + QPointF(0, r));
        path.quadTo(centre + QPointF(-k, k), centre + QPointF(-r, 0));
        path.quadTo(centre + QPointF(-k, -k), centre + QPointF(0, -r));
        shape(path, fill(colour));
    }
    void drawSparkles()
    {
        drawSparkle(QPointF(46, 34), c.accent, 7);
        drawSparkle(QPointF(192, 70), withAlpha(c.accent, 0.7), 5.5);
        drawSparkle(QPointF(34, 140), withAlpha(c.brand, 0.5), 5);
    }
    void hline(double x, double y, double w, std::optional<QColor> colour = std::nullopt, double h = 4)
    {
        roundedRect(QRectF(x, y, w, h), h / 2, fill(colour ? *colour : c.textBar));
    }
    void person(double cx, double cy, const QColor &colour, double s, std::optional<QColor> outline = std::nullopt)
    {
        const QPen pen = outline ? stroke(*outline, 2) : QPen(Qt::NoPen);
        QPainterPath shoulders;
        const QRectF body(cx - 15 * s, cy + 3 * s, 30 * s, 20 * s);
        const double r = 14 * s;
        shoulders.moveTo(body.bottomLeft());
        shoulders.lineTo(body.left(), body.top() + r);
        shoulders.arcTo(QRectF(body.left(), body.top(), 2 * r, 2 * r), 180, -90);
        shoulders.lineTo(body.right() - r, body.top());
        shoulders.arcTo(QRectF(body.right() - 2 * r, body.top(), 2 * r, 2 * r), 90, -90);
        shoulders.lineTo(body.bottomRight());
        shoulders.closeSubpath();
        shape(shoulders, fill(colour), pen);
        p.setBrush(colour);
        p.setPen(pen);
        p.drawEllipse(QPointF(cx, cy - 9 * s), 9 * s, 9 * s);
    }
    void card(const QRectF &r, double radius, bool shadow = true)
    {
        if (shadow)
            roundedRect(r.translated(0, 3), radius, fill(withAlpha(c.brand, 0.08)));
        roundedRect(r, radius, fill(c.cardFill), stroke(c.cardLine, 2));
    }
    static QPainterPath molarPath(QPointF centre, double s)
    {
        const auto pt = [&](double x, double y) { return centre + QPointF(x * s, y * s); };
        QPainterPath path(pt(-26, -20));
        path.cubicTo(pt(-30, -36), pt(-12, -38), pt(-6, -28)); // left cusp
        path.quadTo(pt(0, -24), pt(6, -28)); // the dip between the cusps
        path.cubicTo(pt(12, -38), pt(30, -36), pt(26, -20)); // right cusp
        path.cubicTo(pt(24, -6), pt(20, 2), pt(18, 8)); // the side down to the neck
        path.cubicTo(pt(18, 20), pt(16, 30), pt(10, 31)); // right root
        path.cubicTo(pt(6, 31), pt(5, 22), pt(3, 14));
        path.quadTo(pt(0, 10), pt(-3, 14)); // the fork
        path.cubicTo(pt(-5, 22), pt(-6, 31), pt(-10, 31)); // left root
        path.cubicTo(pt(-16, 30), pt(-18, 20), pt(-18, 8));
        path.cubicTo(pt(-20, 2), pt(-24, -6), pt(-26, -20));
        path.closeSubpath();
        return path;
    }
    void molar(QPointF centre, double s, double outlineAlpha)
    {
        shape(molarPath(centre + QPointF(0, 3), s), fill(c.enamelShadow));
        shape(molarPath(centre, s), fill(c.enamel), stroke(withAlpha(c.brand, outlineAlpha), 2.5));
    }
    template <class F>
    void tilted(QPointF centre, double angle, F draw)
    {
        p.save();
        p.translate(centre);
        p.rotate(angle * 180.0 / M_PI);
        draw();
        p.restore();
    }
};

class TreatmentPlanPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void row(double y, bool done)
    {
        if (done) {
            disc(QPointF(-22, y), 7, c.brand);
            tick(QPointF(-22, y), 3.5, c.cardFill, 2);
        } else {
            ring(QPointF(-22, y), 6, c.textBar, 2);
        }
        hline(-10, y - 2, done ? 40 : 28, done ? c.textBar : withAlpha(c.textBar, 0.5 * c.textBar.alphaF()));
    }
    void paintScene() override
    {
        drawBlob();
        tilted(QPointF(96, 92), -0.07, [&] {
            card(QRectF(-40, -52, 80, 104), 10);
            roundedRect(QRectF(-16, -60, 32, 14), 5, fill(c.brand));
            row(-24, true);
            row(0, true);
            row(24, false);
        });
        molar(QPointF(150, 124), 0.8, 0.65);
        p.setBrush(Qt::NoBrush);
        p.setPen(stroke(withAlpha(c.brand, 0.35), 2.5));
        p.drawArc(QRectF(128, 100, 20, 20), 100 * 16, 70 * 16);
        drawSparkle(QPointF(40, 40), c.accent, 7);
        drawSparkle(QPointF(186, 84), withAlpha(c.accent, 0.7), 5);
    }
};

class SuppliesPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        // the bottle behind
        roundedRect(QRectF(128, 40, 34, 92), 8, fill(c.cardFill), stroke(c.cardLine, 2));
        roundedRect(QRectF(134, 30, 22, 14), 4, fill(c.brand));
        roundedRect(QRectF(132, 70, 26, 30), 4, fill(c.enamelShadow));
        // the supply box
        card(QRectF(52, 78, 92, 66), 8);
        line(QPointF(52, 96), QPointF(144, 96), c.cardLine, 2);
        roundedRect(QRectF(90, 90, 16, 10), 3, fill(withAlpha(c.textBar, 0.35)));
        plus(QPointF(98, 120), 9, c.brand, 4);
        // the small box in front
        card(QRectF(34, 120, 46, 30), 6);
        line(QPointF(57, 120), QPointF(57, 150), c.cardLine, 2);
        drawSparkle(QPointF(44, 50), c.accent, 7);
        drawSparkle(QPointF(186, 112), withAlpha(c.brand, 0.5), 5);
    }
};

class PatientsPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(44, 56, 132, 80), 12);
        disc(QPointF(76, 90), 16, c.brandSoft);
        person(76, 94, c.brand, 0.55);
        hline(102, 78, 56);
        hline(102, 92, 40, c.textBarFaint);
        hline(102, 106, 48, c.textBarFaint);
        disc(QPointF(172, 58), 15, c.brand);
        plus(QPointF(172, 58), 6, c.canvas, 3);
        drawSparkles();
    }
};

class SelectPatientPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        roundedRect(QRectF(46, 40, 128, 104), 16, Qt::NoBrush, stroke(withAlpha(c.brand, 0.35), 2.5));
        card(QRectF(58, 52, 104, 80), 12);
        person(110, 86, c.brandSoft, 0.8, c.brand);
        hline(84, 116, 52);
        QPainterPath pointer(QPointF(150, 118));
        pointer.lineTo(150, 148);
        pointer.lineTo(158, 140);
        pointer.lineTo(166, 154);
        pointer.lineTo(171, 151);
        pointer.lineTo(163, 137);
        pointer.lineTo(174, 136);
        pointer.closeSubpath();
        shape(pointer, fill(c.ink), stroke(c.canvas, 2));
        drawSparkles();
    }
};

class NoResultsPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(40, 60, 110, 84), 12);
        for (int i = 0; i < 4; ++i)
            hline(54, 76 + i * 16, i % 2 ? 60 : 80, c.textBarFaint);
        line(QPointF(150, 114), QPointF(176, 142), c.brand, 9);
        disc(QPointF(132, 92), 28, c.cardFill);
        ring(QPointF(132, 92), 28, c.brand, 7);
        hline(120, 90, 24);
        drawSparkles();
    }
};

class WaitlistPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void slip(QRectF r)
    {
        card(r, 6);
        disc(QPointF(r.left() + 12, r.center().y()), 5, c.brandSoft);
        hline(r.left() + 22, r.center().y() - 2, r.width() - 34);
    }
    void paintScene() override
    {
        drawBlob();
        slip(QRectF(72, 36, 76, 26));
        slip(QRectF(80, 70, 70, 26));
        QPainterPath tray(QPointF(40, 104));
        tray.lineTo(70, 104);
        tray.lineTo(80, 118);
        tray.lineTo(140, 118);
        tray.lineTo(150, 104);
        tray.lineTo(180, 104);
        tray.lineTo(170, 146);
        tray.lineTo(50, 146);
        tray.closeSubpath();
        shape(tray.translated(0, 3), fill(withAlpha(c.brand, 0.08)));
        shape(tray, fill(c.cardFill), stroke(c.cardLine, 2));
        polyline({QPointF(40, 104), QPointF(70, 104), QPointF(80, 118), QPointF(140, 118), QPointF(150, 104),
                  QPointF(180, 104)},
                 c.brand, 3);
        drawSparkles();
    }
};

class FamilyPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        QPainterPath roof(QPointF(52, 84));
        roof.lineTo(110, 38);
        roof.lineTo(168, 84);
        roof.closeSubpath();
        shape(roof, fill(c.brandSoft), stroke(c.brand, 3));
        person(92, 112, c.brand, 1.2);
        person(138, 124, withAlpha(c.accent, 0.9), 0.85);
        QPainterPath heart(QPointF(116, 100));
        heart.cubicTo(QPointF(108, 92), QPointF(112, 84), QPointF(116, 90));
        heart.cubicTo(QPointF(120, 84), QPointF(124, 92), QPointF(116, 100));
        shape(heart, fill(c.accent));
        drawSparkles();
    }
};

class TeamPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        person(142, 96, c.brandSoft, 1.0);
        person(96, 110, c.brand, 1.35);
        roundedRect(QRectF(100, 124, 18, 14), 3, fill(c.canvas));
        plus(QPointF(109, 131), 4, c.brand, 2);
        drawSparkles();
    }
};

class DevicesPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(44, 52, 104, 70), 8);
        roundedRect(QRectF(52, 60, 88, 54), 4, fill(c.brandSoft));
        tick(QPointF(96, 87), 10, c.brand, 4);
        roundedRect(QRectF(32, 122, 128, 12), 5, fill(c.cardFill), stroke(c.cardLine, 2));
        card(QRectF(158, 78, 30, 56), 6);
        hline(168, 126, 10, c.textBarFaint, 3);
        drawSparkles();
    }
};

class SchedulePainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void dashedRect(const QRectF &r, double radius)
    {
        QPen pen(c.accent, 2.2, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({5 / 2.2, 4 / 2.2});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }
    void paintScene() override
    {
        drawBlob();
        card(QRectF(46, 46, 128, 100), 12);
        QPainterPath band;
        band.addRoundedRect(QRectF(46, 46, 128, 24), 12, 12);
        band.addRect(QRectF(46, 58, 128, 12));
        shape(band.simplified(), fill(c.brand));
        for (double x : {78.0, 142.0}) {
            roundedRect(QRectF(x - 3, 38, 6, 16), 3, fill(c.ink));
        }
        roundedRect(QRectF(58, 80, 50, 24), 6, fill(c.brandSoft));
        dashedRect(QRectF(114, 80, 48, 24), 6);
        hline(58, 116, 70);
        hline(58, 128, 44, c.textBarFaint);
        disc(QPointF(166, 136), 16, c.cardFill);
        ring(QPointF(166, 136), 16, c.brand, 3);
        polyline({QPointF(166, 127), QPointF(166, 136), QPointF(173, 140)}, c.brand, 2.5);
        drawSparkles();
    }
};

class AllClearPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void checkedRow(double y)
    {
        disc(QPointF(64, y), 7, c.brandSoft);
        tick(QPointF(64, y), 3.5, c.brand, 2);
        hline(78, y - 2, 44);
    }
    void paintScene() override
    {
        drawBlob();
        card(QRectF(46, 48, 92, 96), 12);
        checkedRow(72);
        checkedRow(96);
        checkedRow(120);
        disc(QPointF(148, 120), 28, c.brand);
        ring(QPointF(148, 120), 22, c.canvas, 2.5);
        tick(QPointF(148, 120), 11, c.canvas, 5);
        drawSparkle(QPointF(44, 34), c.accent, 7);
        drawSparkle(QPointF(188, 64), withAlpha(c.accent, 0.7), 6);
    }
};

class RemindersPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        QPainterPath moon;
        moon.setFillRule(Qt::OddEvenFill);
        moon.addEllipse(QPointF(160, 50), 18, 18);
        moon.addEllipse(QPointF(168, 44), 16, 16);
        shape(moon, fill(withAlpha(c.accent, 0.5)));
        QPainterPath dome(QPointF(70, 124));
        dome.cubicTo(QPointF(80, 118), QPointF(76, 60), QPointF(110, 56));
        dome.cubicTo(QPointF(144, 60), QPointF(140, 118), QPointF(150, 124));
        dome.closeSubpath();
        shape(dome, fill(c.cardFill), stroke(c.cardLine, 2));
        roundedRect(QRectF(64, 122, 92, 10), 5, fill(c.brand));
        disc(QPointF(110, 140), 8, c.brand);
        disc(QPointF(110, 52), 6, c.brand);
        drawSparkles();
    }
};

class BirthdaysPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        roundedRect(QRectF(44, 136, 132, 10), 5, fill(c.cardFill), stroke(c.cardLine, 2));
        card(QRectF(58, 88, 104, 50), 8, false);
        QPainterPath icing(QPointF(58, 96));
        for (int i = 0; i < 4; ++i)
            icing.quadTo(QPointF(71 + i * 26, 112), QPointF(84 + i * 26, 96));
        icing.lineTo(162, 88);
        icing.lineTo(58, 88);
        icing.closeSubpath();
        shape(icing, fill(c.brandSoft));
        disc(QPointF(80, 124), 2.5, c.accent);
        disc(QPointF(110, 120), 2.5, c.brand);
        disc(QPointF(138, 126), 2.5, c.accentDeep);
        roundedRect(QRectF(106, 58, 8, 30), 3, fill(c.brand));
        drawSparkle(QPointF(110, 48), c.accent, 8);
        drawSparkle(QPointF(44, 44), c.accent, 6);
        drawSparkle(QPointF(184, 72), withAlpha(c.brand, 0.5), 5);
    }
};

class ToothChartPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        molar(QPointF(110, 96), 1.35, 0.7);
        const QPointF target(110, 62);
        ring(target, 26, withAlpha(c.brand, 0.25), 2.5);
        ring(target, 18, withAlpha(c.brand, 0.5), 2.5);
        ring(target, 10, c.brand, 2.5);
        disc(target, 4, c.brand);
        drawSparkles();
    }
};

class NotesPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(50, 42, 96, 112), 10);
        hline(62, 58, 50, c.brand, 6);
        for (int i = 0; i < 4; ++i)
            hline(62, 80 + i * 16, i == 3 ? 44 : 70, c.textBarFaint);
        tilted(QPointF(150, 100), 0.9, [&] {
            roundedRect(QRectF(-8, -40, 16, 64), 3, fill(c.brand));
            roundedRect(QRectF(-8, -48, 16, 10), 3, fill(c.accent));
            QPainterPath tip(QPointF(-8, 24));
            tip.lineTo(8, 24);
            tip.lineTo(0, 38);
            tip.closeSubpath();
            shape(tip, fill(c.ink));
        });
        drawSparkles();
    }
};

class ConsentPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(48, 38, 100, 118), 10);
        hline(60, 54, 54, c.brand, 6);
        for (int i = 0; i < 3; ++i)
            hline(60, 74 + i * 14, i == 2 ? 50 : 76, c.textBarFaint);
        line(QPointF(60, 136), QPointF(136, 136), c.textBar, 2);
        QPainterPath squiggle(QPointF(64, 128));
        squiggle.cubicTo(QPointF(72, 108), QPointF(80, 136), QPointF(88, 122));
        squiggle.cubicTo(QPointF(96, 108), QPointF(100, 134), QPointF(112, 120));
        shape(squiggle, Qt::NoBrush, stroke(c.brand, 2.5));
        tilted(QPointF(150, 112), 0.7, [&] {
            roundedRect(QRectF(-6, -38, 12, 56), 5, fill(c.ink));
            QPainterPath nib(QPointF(-6, 18));
            nib.lineTo(6, 18);
            nib.lineTo(0, 30);
            nib.closeSubpath();
            shape(nib, fill(c.accent));
        });
        drawSparkles();
    }
};

class PrescriptionsPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(46, 40, 96, 114), 10);
        plus(QPointF(64, 60), 7, c.brand, 4);
        hline(80, 54, 44, c.textBar);
        hline(80, 64, 30, c.textBarFaint);
        for (int i = 0; i < 3; ++i)
            hline(58, 88 + i * 16, i == 2 ? 44 : 70, c.textBarFaint);
        tilted(QPointF(156, 112), -0.7, [&] {
            QPainterPath left;
            left.addRoundedRect(QRectF(-30, -12, 60, 24), 12, 12);
            QPainterPath half;
            half.addRect(QRectF(0, -12, 30, 24));
            shape(left, fill(c.cardFill));
            shape(left.intersected(half), fill(c.brandSoft));
            shape(left, Qt::NoBrush, stroke(c.brand, 2.5));
            line(QPointF(0, -12), QPointF(0, 12), c.brand, 2.5);
        });
        drawSparkles();
    }
};

class DocumentsPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        QPainterPath back(QPointF(42, 62));
        back.lineTo(84, 62);
        back.lineTo(92, 52);
        back.lineTo(120, 52);
        back.lineTo(128, 62);
        back.lineTo(178, 62);
        back.lineTo(178, 146);
        back.lineTo(42, 146);
        back.closeSubpath();
        shape(back.translated(0, 3), fill(withAlpha(c.brand, 0.1)));
        shape(back, fill(c.brandSoft), stroke(c.brand, 2.5));
        card(QRectF(66, 44, 88, 80), 6, false);
        for (int i = 0; i < 3; ++i)
            hline(78, 60 + i * 14, i == 2 ? 40 : 62);
        QPainterPath flap(QPointF(36, 96));
        flap.lineTo(184, 96);
        flap.lineTo(176, 146);
        flap.lineTo(44, 146);
        flap.closeSubpath();
        shape(flap, fill(c.brand));
        drawSparkles();
    }
};

class TimelinePainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void node(double y, bool latest)
    {
        if (latest) {
            disc(QPointF(70, y), 8, c.brand);
        } else {
            disc(QPointF(70, y), 7, c.cardFill);
            ring(QPointF(70, y), 7, c.brand, 2.5);
        }
        card(QRectF(88, y - 16, 86, 32), 8);
        hline(98, y - 8, 50, latest ? c.textBar : c.textBarFaint);
        hline(98, y + 3, 36, c.textBarFaint, 3);
    }
    void paintScene() override
    {
        drawBlob();
        line(QPointF(70, 34), QPointF(70, 152), withAlpha(c.brand, 0.5), 3);
        node(50, true);
        node(94, false);
        node(138, false);
        drawSparkles();
    }
};

class CommunicationPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        QPainterPath upper;
        upper.addRoundedRect(QRectF(96, 40, 86, 48), 14, 14);
        QPainterPath tail(QPointF(150, 86));
        tail.lineTo(166, 104);
        tail.lineTo(164, 86);
        tail.closeSubpath();
        shape(upper.united(tail), fill(c.brandSoft));
        QPainterPath lower;
        lower.addRoundedRect(QRectF(38, 82, 96, 54), 14, 14);
        QPainterPath lowerTail(QPointF(58, 134));
        lowerTail.lineTo(52, 152);
        lowerTail.lineTo(74, 134);
        lowerTail.closeSubpath();
        const QPainterPath bubble = lower.united(lowerTail);
        shape(bubble.translated(0, 3), fill(withAlpha(c.brand, 0.08)));
        shape(bubble, fill(c.cardFill), stroke(c.cardLine, 2));
        hline(54, 100, 62);
        hline(54, 114, 42, c.textBarFaint);
        drawSparkles();
    }
};

class ImagingPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void bracket(QPointF corner, double dx, double dy)
    {
        polyline({corner + QPointF(0, 10 * dy), corner, corner + QPointF(10 * dx, 0)}, c.accent, 3);
    }
    void paintScene() override
    {
        drawBlob();
        const QRectF film(52, 42, 116, 100);
        roundedRect(film.translated(0, 3), 10, fill(withAlpha(c.brand, 0.1)));
        roundedRect(film, 10, fill(c.film), stroke(c.brand, 2.5));
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(film, 10, 10);
        p.setClipPath(clip);
        shape(molarPath(QPointF(110, 96), 1.0), fill(withAlpha(c.filmInk, 0.85)));
        line(QPointF(52, 84), QPointF(168, 84), withAlpha(c.accent, 0.8), 2.5);
        p.restore();
        bracket(QPointF(44, 34), 1, 1);
        bracket(QPointF(176, 34), -1, 1);
        bracket(QPointF(44, 150), 1, -1);
        bracket(QPointF(176, 150), -1, -1);
        drawSparkle(QPointF(190, 70), withAlpha(c.accent, 0.7), 5);
    }
};

class AiAnalysisPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(46, 42, 100, 108), 10);
        hline(58, 58, 54, c.brand, 6);
        for (int i = 0; i < 4; ++i)
            hline(58, 80 + i * 14, i == 3 ? 40 : 72, c.textBarFaint);
        drawSparkle(QPointF(150, 124), c.brand, 20);
        drawSparkle(QPointF(178, 92), c.accent, 7);
        drawSparkle(QPointF(170, 148), c.accent, 5);
        drawSparkle(QPointF(44, 34), c.accent, 6);
    }
};

class LedgerPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(42, 40, 112, 112), 10);
        QPainterPath band;
        band.addRoundedRect(QRectF(42, 40, 112, 22), 10, 10);
        band.addRect(QRectF(42, 52, 112, 10));
        shape(band.simplified(), fill(c.brandSoft));
        for (int i = 0; i < 3; ++i) {
            hline(54, 76 + i * 16, 48, c.textBarFaint);
            hline(116, 76 + i * 16, 26, c.textBar);
        }
        line(QPointF(54, 126), QPointF(142, 126), c.cardLine, 2);
        hline(116, 134, 26, c.brand);
        disc(QPointF(162, 126), 20, c.accentDeep);
        disc(QPointF(162, 126), 16, c.accent);
        ring(QPointF(162, 126), 10, c.accentDeep, 2);
        drawSparkles();
    }
};

class LabCasesPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        roundedRect(QRectF(38, 132, 144, 14), 6, fill(c.cardFill), stroke(c.cardLine, 2));
        QPainterPath crown(QPointF(52, 130));
        crown.cubicTo(QPointF(48, 104), QPointF(50, 84), QPointF(62, 84));
        crown.quadTo(QPointF(70, 90), QPointF(78, 84));
        crown.quadTo(QPointF(86, 90), QPointF(94, 84));
        crown.cubicTo(QPointF(106, 84), QPointF(108, 104), QPointF(104, 130));
        crown.closeSubpath();
        shape(crown, fill(c.enamel), stroke(withAlpha(c.brand, 0.7), 2.5));
        QPainterPath flask(QPointF(134, 50));
        flask.lineTo(134, 82);
        flask.lineTo(114, 128);
        flask.lineTo(170, 128);
        flask.lineTo(150, 82);
        flask.lineTo(150, 50);
        flask.closeSubpath();
        shape(flask, fill(c.cardFill), stroke(c.cardLine, 2));
        QPainterPath liquid(QPointF(124, 106));
        liquid.lineTo(160, 106);
        liquid.lineTo(168, 126);
        liquid.lineTo(116, 126);
        liquid.closeSubpath();
        shape(liquid, fill(c.brandSoft));
        line(QPointF(130, 52), QPointF(154, 52), c.brand, 4);
        drawSparkles();
    }
};

class AuditPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        card(QRectF(42, 40, 104, 112), 10);
        for (int i = 0; i < 4; ++i) {
            disc(QPointF(58, 62 + i * 22), 4, withAlpha(c.brand, 0.7));
            hline(70, 60 + i * 22, i % 2 ? 46 : 62, c.textBarFaint);
        }
        QPainterPath shield(QPointF(160, 88));
        shield.quadTo(QPointF(174, 94), QPointF(186, 90));
        shield.cubicTo(QPointF(188, 122), QPointF(176, 138), QPointF(160, 146));
        shield.cubicTo(QPointF(144, 138), QPointF(132, 122), QPointF(134, 90));
        shield.quadTo(QPointF(146, 94), QPointF(160, 88));
        shield.closeSubpath();
        shape(shield.translated(0, 3), fill(withAlpha(c.brand, 0.1)));
        shape(shield, fill(c.brand), stroke(c.canvas, 2.5));
        tick(QPointF(160, 116), 9, c.canvas, 4);
        drawSparkles();
    }
};

class ReportsPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void bar(double x, double height, const QColor &colour)
    {
        const double base = 134;
        QPainterPath path;
        path.addRoundedRect(QRectF(x, base - height, 12, height), 4, 4);
        path.addRect(QRectF(x, base - 4, 12, 4));
        shape(path.simplified(), fill(colour));
    }
    void paintScene() override
    {
        drawBlob();
        card(QRectF(40, 38, 140, 112), 12);
        polyline({QPointF(56, 52), QPointF(56, 134), QPointF(166, 134)}, c.textBarFaint, 2);
        bar(70, 34, c.brandSoft);
        bar(94, 56, c.brand);
        bar(118, 42, c.brandSoft);
        bar(142, 72, c.accent);
        disc(QPointF(148, 52), 5, c.accentDeep);
        drawSparkles();
    }
};

class BookingLinkPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void finder(QPointF topLeft)
    {
        roundedRect(QRectF(topLeft, QSizeF(26, 26)), 4, Qt::NoBrush, stroke(withAlpha(c.ink, 0.85), 3));
        roundedRect(QRectF(topLeft + QPointF(8, 8), QSizeF(10, 10)), 2, fill(withAlpha(c.ink, 0.85)));
    }
    void paintScene() override
    {
        drawBlob();
        card(QRectF(46, 36, 100, 112), 12);
        finder(QPointF(58, 48));
        finder(QPointF(108, 48));
        finder(QPointF(58, 98));
        const QList<QPointF> modules{{110, 100}, {124, 100}, {117, 110}, {110, 122}, {131, 116}, {124, 128}, {92, 64}};
        for (const QPointF &m : modules)
            roundedRect(QRectF(m, QSizeF(7, 7)), 1.5, fill(withAlpha(c.ink, 0.85)));
        disc(QPointF(156, 128), 20, c.brand);
        polyline({QPointF(146, 128), QPointF(166, 128)}, c.canvas, 3.5);
        polyline({QPointF(159, 121), QPointF(166, 128), QPointF(159, 135)}, c.canvas, 3.5);
        drawSparkles();
    }
};

class ErrorPainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paintScene() override
    {
        drawBlob();
        QPainterPath cloud;
        cloud.addEllipse(QPointF(84, 104), 26, 24);
        cloud.addEllipse(QPointF(116, 88), 32, 30);
        cloud.addEllipse(QPointF(146, 106), 24, 22);
        cloud.addRoundedRect(QRectF(60, 104, 110, 26), 13, 13);
        const QPainterPath outline = cloud.simplified();
        shape(outline.translated(0, 3), fill(withAlpha(c.brand, 0.08)));
        shape(outline, fill(c.cardFill), stroke(c.cardLine, 2));
        line(QPointF(70, 58), QPointF(152, 142), c.textBar, 5);
        line(QPointF(70, 58), QPointF(152, 142), withAlpha(c.errorMark, 0.85), 3);
        drawSparkle(QPointF(46, 40), withAlpha(c.accent, 0.5), 6);
        drawSparkle(QPointF(186, 70), withAlpha(c.brand, 0.35), 5);
    }
};

std::unique_ptr<ScenePainter> painterFor(AppIllustrationKind kind, QPainter &p, const IllustrationPalette &c)
{
    using K = AppIllustrationKind;
    switch (kind) {
    case K::treatmentPlan: return std::make_unique<TreatmentPlanPainter>(p, c);
    case K::supplies: return std::make_unique<SuppliesPainter>(p, c);
    case K::patients: return std::make_unique<PatientsPainter>(p, c);
    case K::selectPatient: return std::make_unique<SelectPatientPainter>(p, c);
    case K::noResults: return std::make_unique<NoResultsPainter>(p, c);
    case K::waitlist: return std::make_unique<WaitlistPainter>(p, c);
    case K::family: return std::make_unique<FamilyPainter>(p, c);
    case K::team: return std::make_unique<TeamPainter>(p, c);
    case K::devices: return std::make_unique<DevicesPainter>(p, c);
    case K::schedule: return std::make_unique<SchedulePainter>(p, c);
    case K::allClear: return std::make_unique<AllClearPainter>(p, c);
    case K::reminders: return std::make_unique<RemindersPainter>(p, c);
    case K::birthdays: return std::make_unique<BirthdaysPainter>(p, c);
    case K::toothChart: return std::make_unique<ToothChartPainter>(p, c);
    case K::notes: return std::make_unique<NotesPainter>(p, c);
    case K::consent: return std::make_unique<ConsentPainter>(p, c);
    case K::prescriptions: return std::make_unique<PrescriptionsPainter>(p, c);
    case K::documents: return std::make_unique<DocumentsPainter>(p, c);
    case K::timeline: return std::make_unique<TimelinePainter>(p, c);
    case K::communication: return std::make_unique<CommunicationPainter>(p, c);
    case K::imaging: return std::make_unique<ImagingPainter>(p, c);
    case K::aiAnalysis: return std::make_unique<AiAnalysisPainter>(p, c);
    case K::ledger: return std::make_unique<LedgerPainter>(p, c);
    case K::labCases: return std::make_unique<LabCasesPainter>(p, c);
    case K::audit: return std::make_unique<AuditPainter>(p, c);
    case K::reports: return std::make_unique<ReportsPainter>(p, c);
    case K::bookingLink: return std::make_unique<BookingLinkPainter>(p, c);
    case K::error: break;
    }
    return std::make_unique<ErrorPainter>(p, c);
}

} // namespace

IllustrationPalette IllustrationPalette::of(const RudodazaColors &r, bool dark)
{
    const auto pick = [dark](double light, double darkValue) { return dark ? darkValue : light; };
    IllustrationPalette c;
    c.backdrop = withAlpha(r.brand, pick(0.09, 0.18));
    c.backdropDot = withAlpha(r.accent, pick(0.13, 0.20));
    c.cardFill = r.surface;
    c.cardLine = withAlpha(r.ink, pick(0.24, 0.42));
    c.brand = r.brand;
    c.accent = r.accent;
    c.textBar = withAlpha(r.inkMuted, pick(0.50, 0.65));
    c.ink = r.ink;
    c.brandSoft = withAlpha(r.brand, pick(0.13, 0.24));
    c.accentDeep = r.accentDeep;
    c.errorMark = r.dangerDeep;
    c.canvas = r.canvas;
    c.textBarFaint = withAlpha(r.inkFaint, pick(0.38, 0.55));
    c.film = r.railBg;
    c.filmInk = r.onRail;
    if (dark) {
        // white at 85 % laid over the surface
        const double a = 0.85;
        c.enamel = QColor::fromRgbF(static_cast<float>(a + (1 - a) * r.surface.redF()),
                                    static_cast<float>(a + (1 - a) * r.surface.greenF()),
                                    static_cast<float>(a + (1 - a) * r.surface.blueF()));
    } else {
        c.enamel = Qt::white;
    }
    c.enamelShadow = withAlpha(r.brand, pick(0.14, 0.30));
    return c;
}

void paintIllustration(QPainter &painter, AppIllustrationKind kind, const IllustrationPalette &palette,
                       const QRectF &target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / 220.0, target.height() / 180.0);
    painterFor(kind, painter, palette)->paintScene();
    painter.restore();
}

AppIllustration::AppIllustration(AppIllustrationKind kind, double width, QWidget *parent)
    : QWidget(parent), kind_(kind), width_(width)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize AppIllustration::sizeHint() const
{
    return QSize(static_cast<int>(std::ceil(width_)), static_cast<int>(std::ceil(width_ * 0.82)));
}

void AppIllustration::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const RudodazaThemeData &theme = Theme::of(this);
    // a palette built anew on every paint, so a theme or brand change redraws at once
    paintIllustration(p, kind_, IllustrationPalette::of(theme.colors, theme.dark()), QRectF(QPointF(0, 0), drawnSize()));
}

} // namespace orvik
