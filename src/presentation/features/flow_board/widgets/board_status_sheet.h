#pragma once

#include "domain/entities/appointment.h"
#include "presentation/features/flow_board/rules/board_logic.h"
#include "presentation/shared/theme/material_icon.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

namespace orvik {


// A choice of the status sheet: an icon in its colour and a label; drawn filled while selected.
class BoardChoiceChip : public QAbstractButton {
public:
    BoardChoiceChip(const QString &label, const MaterialIcon &icon, const QColor &colour, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MaterialIcon icon_;
    QColor colour_;
};

// Every visit status and every answer of one visit; choosing any chip, the selected one too, closes the sheet.
class BoardStatusSheet : public QWidget {
public:
    explicit BoardStatusSheet(const Appointment &appointment, QWidget *parent = nullptr);
    BoardChoiceChip *chip(bool isVisit, const QString &value) const;
    QString summary() const { return summary_; }

private:
    QString summary_;
};

// The sheet over the context; none when it was dismissed.
QCoro::Task<std::optional<BoardStatusChoice>> showBoardStatusSheet(QWidget *context, Appointment appointment);

// Asks before checking in a patient who answered that they can't come: true only on "Check in anyway".
QCoro::Task<bool> confirmDeclinedCheckIn(QWidget *context, QString name);

} // namespace orvik
