#pragma once

#include "core/async/stream.h"
#include "data/sync/sync_snapshot.h"
#include "domain/access/surface_catalog.h"
#include "presentation/shared/theme/material_icon.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace orvik {

// What a chrome control reads out to assistive technology as one node of its own (its inner controls are
// hidden from it).
class ShellAccessibleSource {
public:
    virtual ~ShellAccessibleSource() = default;
    virtual QString accessibleLabel() const = 0;
    virtual QString accessibleValueText() const { return QString(); }
    virtual QString accessibleHint() const { return QString(); }
    virtual bool accessibleEnabled() const { return true; }
    virtual void accessiblePress() = 0;
};
// Installs the accessible interfaces of the chrome's controls (once per process).
void installShellAccessibility();

// Wraps a bell for assistive technology: one button labelled "Alerts" whose value is the count's text; a
// tap anywhere on it runs the action.
class AlertBellSemantics : public QWidget, public ShellAccessibleSource {
    Q_OBJECT
public:
    AlertBellSemantics(int count, std::function<void()> onTap, QWidget *child, QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return count_; }
    QWidget *child() const { return child_; }

    QString accessibleLabel() const override;
    QString accessibleValueText() const override;
    void accessiblePress() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int count_;
    std::function<void()> onTap_;
    QWidget *child_;
};

// The top bar's round button: 38 × 38, surface fill, 1 px borderStrong ring, icon 16; with a warning dot or,
// for the bell, a count whose badge sits 21 px from the start edge.
class ShellRoundButton : public QAbstractButton {
public:
    ShellRoundButton(MaterialIcon icon, QWidget *parent = nullptr);
    void setGlyph(const MaterialIcon &icon, std::optional<QColor> colour = std::nullopt);
    void setWarningDot(bool dot);
    // With a count the box is wide enough for the widest badge; the badge shows above 0.
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return count_; }
    QRect badgeRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int widestBadge() const;
    MaterialIcon icon_;
    std::optional<QColor> colour_;
    bool dot_ = false;
    std::optional<int> count_;
};

// The unread count of the alert centre's view, heard for as long as the holder lives.
class AlertCountWatch {
public:
    explicit AlertCountWatch(std::function<void(int)> onCount);
    int count() const { return count_; }

private:
    int count_ = 0;
    Subscription watch_;
};

// Opens the sync status sheet over the context's page.
void openSyncStatus(QWidget *context);

// The rail's sync pill: the headline's glyph and short label; no space while the sync banner shows.
class ShellSyncPill : public QAbstractButton {
public:
    explicit ShellSyncPill(QWidget *parent = nullptr);
    void showSnapshot(const SyncSnapshot &snapshot);
    QString label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    SyncSnapshot last_;
    QString label_;
    Subscription watch_;
};

// The top bar's sync button: the headline's look on a round button; no space while the banner shows.
class ShellSyncButton : public ShellRoundButton, public ShellAccessibleSource {
public:
    explicit ShellSyncButton(QWidget *parent = nullptr);
    void showSnapshot(const SyncSnapshot &snapshot);
    QString accessibleLabel() const override { return label_; }
    void accessiblePress() override { click(); }
    // the 10 px after the button go with it
    QSize sizeHint() const override { return ShellRoundButton::sizeHint() + QSize(10, 0); }

protected:
    bool event(QEvent *event) override;

private:
    SyncSnapshot last_;
    QString label_;
    Subscription watch_;
};

} // namespace orvik
