#pragma once

#include "core/theme/rudodaza_colors.h"
#include "domain/entities/user_role.h"

#include <QIcon>
#include <QString>
#include <QWidget>

namespace orvik {

class ChromeTexts;

// The product's mark: a rounded square with the word "ORVIK" scaled to fit; in the brand colours, or in the
// rail's colours on the dark side rail. Follows the theme (the clinic's brand colour recolours it).
class RudodazaBrandMark : public QWidget {
public:
    explicit RudodazaBrandMark(QWidget *parent = nullptr, int size = 30, bool railForm = false);
    QSize sizeHint() const override { return QSize(size_, size_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int size_;
    bool railForm_;
};

// A round avatar with up to two initials of a name, on the brand tint over its ground; the initials in the
// brand's ink on the tint, darkened or lightened until they read at 4.5:1 on that fill, in the heading style
// scaled down to fit 4 px inside the circle. A name without initials leaves the circle empty.
class RudodazaInitialsAvatar : public QWidget {
    Q_OBJECT
public:
    explicit RudodazaInitialsAvatar(const QString &name, int size = 34, QWidget *parent = nullptr);
    QString initials() const;
    void setName(const QString &name);
    // What the circle shows when the name gives no initials (default nothing).
    void setPlaceholder(const QString &text);
    // On the sunken surface in the muted ink (a member who is disabled).
    void setMuted(bool muted);
    // The colour of the palette the avatar stands on (default canvas), e.g. the rail's background.
    void setGround(QColor RudodazaColors::*ground);
    // The fill and the initials' ink in the theme in force.
    QColor fill() const;
    QColor ink() const;
    QSize sizeHint() const override { return QSize(size_, size_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    int size_;
    QColor RudodazaColors::*ground_ = &RudodazaColors::canvas;
    bool muted_ = false;
    QString placeholder_;
};

// The initials of a person's name for an avatar: trailing comma-separated credentials of two capitals or more
// dropped ("Sara Rahimi, DDS, MSc"; ", Jr" stays), then leading courtesy titles ("Dr. Sara Rahimi" gives "SR"),
// words without a letter ignored; one letter for a one-word name, else the first letters (grapheme clusters)
// of the first and last words, upper-cased, with a zero-width non-joiner between two Arabic-script letters so
// they do not join; "" when the name has no letters.
QString rudodazaInitials(const QString &name);

// The application's icon: the brand mark in the design system's brand colours.
QIcon orvikAppIcon();

// The word for a role on every screen: "Owner", "Manager", "Dentist", "Assistant", "Receptionist",
// "Lab technician" (a full catalogue passes as well).
QString roleLabel(const ChromeTexts &texts, UserRole role);

} // namespace orvik
