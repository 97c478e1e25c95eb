#pragma once

#include "core/async/stream.h"
#include "core/theme/rudodaza_theme.h"
#include "presentation/shared/theme/theme.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvik {

// A raised surface. Every theme of the application keeps glass off, so only the plain look is built: a
// `surface` box (or the tint's) with a 1 px `border` outline and corners of 16, whatever the device's glass
// preference says.
class GlassSurface : public QWidget {
public:
    static constexpr int kRadius = 16;

    explicit GlassSurface(QWidget *child, QWidget *parent = nullptr, QMargins insets = QMargins(16, 16, 16, 16),
                          std::function<void()> onTap = {}, std::optional<QColor> tint = std::nullopt);

    QColor fill() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> onTap_;
    std::optional<QColor> tint_;
};

// A glass surface of its child with the default insets, no tap and no tint.
class GlassCard : public GlassSurface {
public:
    explicit GlassCard(QWidget *child, QWidget *parent = nullptr) : GlassSurface(child, parent) { }
};

// The body of a glass sheet, plain: `surfaceSunken` with top corners of 24 and square bottom corners, a drag
// handle 36 × 4 (radius 2) in on-surface-variant at 40 % 8 below its top edge, then the content.
class GlassSheetBody : public QWidget {
public:
    static constexpr int kTopRadius = 24;
    static constexpr QSize kHandle{36, 4};
    static constexpr int kHandleTop = 8;

    explicit GlassSheetBody(QWidget *content, QWidget *parent = nullptr);
    QRect handleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The dark theme with black grounds for looking at radiographs and photos, over its subtree; it follows
// the clinic's brand colour as the configuration changes.
class Lightbox : public QWidget, public ThemeScope {
public:
    explicit Lightbox(QWidget *child, QWidget *parent = nullptr);

    const RudodazaThemeData &scopedTheme() const override { return theme_; }
    double scopedTextScale() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    RudodazaThemeData theme_;
    Subscription configChanges_;
};

} // namespace orvik
