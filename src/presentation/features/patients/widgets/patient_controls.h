#pragma once

#include "domain/entities/patient_tag.h"
#include "domain/use_cases/front_desk/patient_segment.h"
#include "presentation/shared/images/r2_image.h"
#include "presentation/shared/kit/state_controls.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the patient controls read and write; src/app provides them once (providePatientControlServices), tests
// give their own.
struct PatientControlServices {
    std::function<QCoro::Task<QList<PatientTag>>(QString patientId)> tagsOf; // newest first
    std::function<QCoro::Task<>(PatientTag)> saveTag;
    std::function<QCoro::Task<>(QString id)> deleteTag;
    // The stored photo reference an avatar shows: the photo URL, else the key, else the avatar document's.
    std::function<QCoro::Task<std::optional<QString>>(QString patientId, std::optional<QString> photoKey,
                                                      std::optional<QString> photoUrl)>
        resolvePhoto;
    std::function<R2Image::Services()> imageServices;
    std::function<QString()> newId;
    std::function<QDateTime()> now;
};
void providePatientControlServices(std::function<PatientControlServices()> provider);
PatientControlServices patientControlServices();

// A patient's photo in a circle, the initials while it is being found or when there is none. Hidden from
// assistive technology.
class PatientAvatar : public QWidget {
public:
    struct Args {
        QString patientId;
        QString initials;
        std::optional<QString> photoKey;
        std::optional<QString> photoUrl;
        double radius = 20;
        std::optional<QColor> background;
        std::optional<QColor> foreground;
    };
    explicit PatientAvatar(Args args, QWidget *parent = nullptr,
                           PatientControlServices services = patientControlServices());

    // A new id, key or URL looks the photo up again; the rest only redraws.
    void setArgs(Args args);
    const Args &args() const { return args_; }
    // The size the initials are drawn at: 0.8 of the radius.
    double initialsPixelSize() const { return args_.radius * 0.8; }
    // The reference found (none while looking or without a photo) and how many lookups started.
    std::optional<QString> photo() const { return photo_; }
    int lookups() const { return lookups_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void lookUp();
    static QCoro::Task<> resolve(QPointer<PatientAvatar> self, int lookup);
    void placeImage();

    Args args_;
    PatientControlServices services_;
    std::optional<QString> photo_;
    int lookups_ = 0;
    R2Image *image_ = nullptr;
};

// The pill of a patient's display status: its icon, label and colour.
class PatientStatusChip : public StatusChip {
public:
    explicit PatientStatusChip(PatientDisplayStatus status, QWidget *parent = nullptr);
    PatientDisplayStatus status() const { return status_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    PatientDisplayStatus status_;
};

// One tag as a pill: its colour at 14 % behind, a 1 px border at 50 %, the label in its colour.
class PatientTagChip : public QWidget {
public:
    explicit PatientTagChip(PatientTag tag, QWidget *parent = nullptr);
    const PatientTag &tag() const { return tag_; }
    QColor colour() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Paints the pill of a tag at the rectangle's start (a delegate's row uses it too); the width it took.
    static int paintPill(QPainter &painter, const QWidget *context, const QRect &box, const PatientTag &tag);
    static QSize pillSize(const QWidget *context, const PatientTag &tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PatientTag tag_;
};

// A read-only wrap of one patient's tags, read by id (nothing while there are none).
class PatientTagsInline : public QWidget {
public:
    explicit PatientTagsInline(QString patientId, QWidget *parent = nullptr,
                               PatientControlServices services = patientControlServices());
    void setPatientId(const QString &patientId);
    const QList<PatientTag> &tags() const { return tags_; }

private:
    static QCoro::Task<> read(QPointer<PatientTagsInline> self, QString patientId);
    void render();

    QString patientId_;
    PatientControlServices services_;
    QList<PatientTag> tags_;
    QWidget *wrap_ = nullptr;
};

// The profile's tags block: nothing until the first read, then "Add tag", or the chips with "Manage tags";
// both open the tag editor, and the block reads the tags again when it closes.
class PatientTagsSection : public QWidget {
public:
    explicit PatientTagsSection(QString patientId, QWidget *parent = nullptr,
                                PatientControlServices services = patientControlServices());
    bool loaded() const { return loaded_; }
    const QList<PatientTag> &tags() const { return tags_; }
    QPushButton *addButton() const { return add_; }
    QAbstractButton *manageButton() const { return manage_; }
    QCoro::Task<> openEditor();

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> read(QPointer<PatientTagsSection> self);
    void render();
    void retranslate();

    QString patientId_;
    PatientControlServices services_;
    QList<PatientTag> tags_;
    bool loaded_ = false;
    QPushButton *add_ = nullptr;
    QAbstractButton *manage_ = nullptr;
    QWidget *chipsRow_ = nullptr;
    QWidget *wrap_ = nullptr;
};

} // namespace orvik
