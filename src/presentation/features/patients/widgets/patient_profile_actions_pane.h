#pragma once

#include "core/async/stream.h"
#include "domain/access/capability.h"
#include "domain/access/surface_catalog.h"
#include "domain/entities/patient.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace orvik {

class SectionHeader;

// What the actions pane asks of the session; src/app fills it, tests give a fixed member.
struct ProfileTileServices {
    std::function<QList<ProfileTile>(ProfileSection section)> tiles; // visibleProfileTiles
    std::function<bool(Capability capability)> can; // Permissions::can
    std::function<Stream<int>()> revision; // Access::revision
};

// A large action of the profile: the icon above the label (two lines at most), in the brand tint.
class ProfilePrimaryTile : public QAbstractButton {
public:
    ProfilePrimaryTile(MaterialIcon icon, const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon icon_;
};

// The profile's main pane: the primary actions, the clinical, AI and administrative tiles the member may
// open, and the medical history notes. Rebuilt when the member's rights change; a tap hands the tile over.
class PatientProfileActionsPane : public QWidget {
public:
    PatientProfileActionsPane(Patient patient, ProfileTileServices services,
                              std::function<void(const ProfileTile &)> onTile, QWidget *parent = nullptr);

    void setPatient(const Patient &patient);
    // The tiles shown now, in order, by section.
    QList<ProfileTile> shownTiles(ProfileSection section) const;
    QList<QAbstractButton *> tileButtons() const;
    int primaryColumns() const;
    int groupColumns() const;
    bool showsMedicalHistory() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    Patient patient_;
    ProfileTileServices services_;
    std::function<void(const ProfileTile &)> onTile_;
    QHash<int, QList<ProfileTile>> shown_;
    QWidget *content_ = nullptr;
    QWidget *primary_ = nullptr;
    QList<QWidget *> groups_;
    QList<QAbstractButton *> buttons_;
    QWidget *history_ = nullptr;
    QLabel *historyText_ = nullptr;
    Subscription watching_;
};

} // namespace orvik
