#pragma once

#include "domain/access/role_matrix.h"
#include "presentation/features/admin/rules/permission_labels.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QStackedLayout;

namespace orvik {

class SegmentedChoice;
class SpinnerView;

// Default / Allow / Block as one segmented control; without a change action it shows the choice and cannot
// be changed; while busy only a small progress mark stands in its place.
class PermissionChoiceBar : public QWidget {
public:
    using OnChange = std::function<void(PermissionChoice)>;
    PermissionChoiceBar(PermissionChoice choice, OnChange onChange = {}, bool busy = false, QWidget *parent = nullptr);
    void setChoice(PermissionChoice choice);
    void setBusy(bool busy);
    void setOnChange(OnChange onChange);
    PermissionChoice choice() const { return choice_; }
    bool busy() const { return busy_; }
    bool readOnly() const { return !onChange_; }
    SegmentedChoice *segments() const { return segments_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void applyReadOnly();
    PermissionChoice choice_;
    OnChange onChange_;
    bool busy_ = false;
    QStackedLayout *stack_ = nullptr;
    SegmentedChoice *segments_ = nullptr;
    SpinnerView *spinner_ = nullptr;
};

// A small rounded chip: a check mark and the label on the brand tint when allowed, a cross on the sunken
// surface otherwise; outlined in the brand colour when the value differs from the default.
class PermissionStateChip : public QWidget {
public:
    PermissionStateChip(bool allowed, const QString &label, bool outlined = false, QWidget *parent = nullptr);
    void set(bool allowed, const QString &label, bool outlined);
    bool allowed() const { return allowed_; }
    bool outlined() const { return outlined_; }
    QString label() const { return label_; }
    QColor fill() const;
    QColor ink() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool allowed_;
    QString label_;
    bool outlined_;
};

// One cell of the roles matrix: a rounded square, filled when the effective value is allowed, bordered when
// the role has its own value; a press opens a menu of Default (with what the default is), Allow and Block.
// Without a change action, or while busy, it only shows its accessible label as a tooltip.
class PermissionMatrixCell : public QAbstractButton {
public:
    using OnChange = std::function<void(std::optional<bool>)>;
    PermissionMatrixCell(const RolePermissionCell &cell, OnChange onChange, bool busy, const QString &accessibleLabel,
                         QWidget *parent = nullptr);
    void setCell(const RolePermissionCell &cell, bool busy);
    // An absent action makes the cell read-only.
    void setOnChange(OnChange onChange);
    void setAccessibleLabel(const QString &label);
    const RolePermissionCell &cell() const { return cell_; }
    bool busy() const { return busy_; }
    bool interactive() const { return onChange_ && !busy_; }
    // The menu as it would open now (built afresh each time).
    QMenu *buildMenu();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    RolePermissionCell cell_;
    OnChange onChange_;
    bool busy_;
    QString label_;
    SpinnerView *spinner_ = nullptr;
};

} // namespace orvik
