#pragma once

#include <QImage>
#include <QWidget>

namespace orvik {

// The splash: the light brand ground over the whole view, the brand mark as a silhouette (the rounded
// hospital glyph when the image cannot be loaded) and the title in the wordmark style, all in the light
// on-brand colour. It follows no theme, so the first frame is already in its colours; Persian text styles
// apply when the view's locale is Persian.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kGround = 0xFF12564A;
    static constexpr QRgb kInk = 0xFFF6F4EE;
    static constexpr int kMarkSize = 112;
    static constexpr int kFallbackIconSize = 96;
    static constexpr int kTitleGap = 20;

    explicit SplashScreen(QWidget *parent = nullptr);
    SplashScreen(const QString &title, QWidget *parent);

    QString title() const { return title_; }
    // The mark tinted in the ink by a source-in composition; null when the image cannot be loaded.
    QImage mark() const { return mark_; }
    QFont titleFont() const;
    // Where the mark (or glyph) and the title stand, for the view's current size.
    QRect markRect() const;
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QImage mark_;
};

} // namespace orvik
