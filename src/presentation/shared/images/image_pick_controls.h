#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvik {

// The thumbnail of a picked local picture: the centre of the picture cropped to the square under corners
// of radius 12, and a round remove button over its top-right corner, 4 px outside the thumbnail's edges
// in both text directions.
class ImagePickChip : public QWidget {
public:
    static constexpr int kRemoveSide = 24;
    static constexpr int kOverhang = 4;

    ImagePickChip(const QString &path, std::function<void()> onRemove, int side, QWidget *parent = nullptr);

    QAbstractButton *removeButton() const { return remove_; }
    // The thumbnail's square within the chip.
    QRect thumbnailRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
    int side_;
    QAbstractButton *remove_ = nullptr;
};

// The tile that starts picking pictures: an add-photo sign above the label; a tap runs the action. Opening
// a file dialog and checking the files are the caller's work.
class ImagePickZone : public QAbstractButton {
public:
    static constexpr int kSide = 80;

    ImagePickZone(std::function<void()> onTap, const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvik
