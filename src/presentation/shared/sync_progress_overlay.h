#pragma once

#include "core/async/stream.h"
#include "data/sync/sync_snapshot.h"
#include "presentation/shared/sync/sync_overlay_state.h"
#include "presentation/shared/sync/sync_status_rules.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace orvik {

class IconView;

// The 3 px line over the page's top edge: the cycle's progress while syncing (moving when the engine has
// not said how far it is), a fading flash after each clean cycle, nothing otherwise; the whole line fades
// in and out over 250 ms. Every pointer event passes through it.
class SyncTopBar : public QWidget {
public:
    static constexpr int kHeight = 3;

    explicit SyncTopBar(QWidget *parent);
    void display(const SyncSnapshot &snapshot, int flashCount);
    bool syncing() const { return syncing_; }
    // Shown: syncing, or a flash was counted.
    bool shown() const { return shown_; }
    double flashOpacity() const { return flashOpacity_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool syncing_ = false;
    bool shown_ = false;
    std::optional<double> progress_;
    int flashCount_ = 0;
    double flashOpacity_ = 0;
    double barOpacity_ = 0;
    double sweep_ = 0;
    QVariantAnimation *flash_ = nullptr;
    QVariantAnimation *fade_ = nullptr;
    QVariantAnimation *indeterminate_ = nullptr;
};

// The full-width banner above the page when sync needs the user's attention; the whole banner is the
// button that opens the status sheet.
class SyncBanner : public QAbstractButton {
public:
    explicit SyncBanner(QWidget *parent);
    void display(SyncBannerKind kind, const SyncSnapshot &snapshot);
    std::optional<SyncBannerKind> kind() const { return kind_; }
    QString text() const;
    QColor background() const { return background_; }
    QColor foreground() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours(bool animate);
    void elide();

    std::optional<SyncBannerKind> kind_;
    QString fullText_;
    IconView *icon_ = nullptr;
    QLabel *text_ = nullptr;
    IconView *chevron_ = nullptr;
    QColor background_;
    QColor from_;
    QColor to_;
    QVariantAnimation *colour_ = nullptr;
};

// Wraps every routed page: the banner (when syncBannerFor gives a kind) above the page, and the top bar over
// the page's top edge, directly below the banner. The navigator's current context is where the status
// sheet opens, above every page.
//
// The banner's place opens and closes (and follows a change of its height) over kSlideMs, the page moving with
// it; a press that arrives while it moves, and for kSettleMs after, is dropped: what the pointer was aimed at
// may no longer be there. Presses before and after reach what is under the pointer.
class SyncProgressOverlay : public QWidget {
    Q_OBJECT
public:
    using ContextOf = std::function<QWidget *()>;
    static constexpr int kSlideMs = 200;
    static constexpr int kSettleMs = 40;

    SyncProgressOverlay(QWidget *child, ContextOf navigatorContext, QWidget *parent = nullptr);
    ~SyncProgressOverlay() override;

    bool showingProgress() const;
    int flashCount() const { return flash_.count(); }
    SyncTopBar *topBar() const { return bar_; }
    SyncBanner *banner() const { return banner_; }
    // The banner's place above the page: its height is the banner's, or on its way there.
    QWidget *bannerSlot() const { return slot_; }
    // The place is opening, closing or changing height (or has just stopped): presses are dropped.
    bool moving() const { return moving_; }
    QWidget *navigatorContext() const { return navigatorContext_ ? navigatorContext_() : nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStatus(const SyncSnapshot &snapshot);
    void placeBar();
    void placeBanner();
    // The slot's height towards the banner's (0 without one): at once, or sliding.
    void slideTo(int height, bool animate);
    void setMoving(bool moving);

    // the texts need the catalogue, which the overlay reaches only once it is in the window
    bool shownOnce_ = false;
    bool shownBefore_ = false;
    SyncSnapshot last_;

    ContextOf navigatorContext_;
    SyncFlashCounter flash_;
    QWidget *slot_ = nullptr;
    SyncBanner *banner_ = nullptr;
    SyncTopBar *bar_ = nullptr;
    QVariantAnimation *slide_ = nullptr;
    QTimer *settle_ = nullptr;
    int slotTarget_ = 0;
    bool moving_ = false;
    Subscription status_;
};

} // namespace orvik
