#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include "presentation/shared/theme/material_icon.h"

class QHBoxLayout;

namespace orvik {

// A choice of segments side by side, exactly one of them selected, without a check mark: the selected
// segment filled in the brand colour with its label in onBrand, the others on the surface with the main ink,
// one border around them all and between them, the outer corners rounded. Laid out in the page's direction
// (the first segment at the reading start). Tab reaches the selected segment, the arrow keys move the choice
// along the reading direction, a tap chooses. Object names: the value given to each segment.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedChoice(QWidget *parent = nullptr);

    // Appends a segment (built once); its label is set with setLabel.
    void addSegment(const QString &value, const QString &label = QString());
    void setLabel(const QString &value, const QString &label);
    // A glyph drawn before the segment's label.
    void setGlyph(const QString &value, const MaterialIcon &glyph);
    // Selects the segment without reporting it; an unknown value selects none.
    void setValue(const QString &value);
    QString value() const;
    QAbstractButton *segment(const QString &value) const;

signals:
    // A segment the user chose (also when it was already selected).
    void chosen(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Segment;
    void choose(int index);

    QHBoxLayout *row_ = nullptr;
    QList<Segment *> segments_;
    QStringList values_;
};

} // namespace orvik
