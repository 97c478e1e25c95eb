#pragma once

#include "domain/entities/patient.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace orvik {

class AppTextField;
class DirectedText;
class PatientAvatar;
class SpinnerView;
class TextButton;

// A round initial on the brand tint, hidden from assistive technology.
class InitialBadge : public QWidget {
public:
    InitialBadge(int diameter, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return text_; }
    QSize sizeHint() const override { return QSize(diameter_, diameter_); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int diameter_;
    QString text_;
};

// The photo at the top of the form: the picked photo, else the new patient's initial on the brand tint, else
// the stored photo; the round camera button on the circle's lower end corner opens the photo choices.
class PatientPhotoArea : public QWidget {
    Q_OBJECT
public:
    enum class Choice { camera, gallery, remove };

    explicit PatientPhotoArea(std::optional<Patient> editing, QWidget *parent = nullptr);
    void setInitial(const QString &initial);
    void setPicked(std::optional<QByteArray> bytes);
    bool showsPicked() const { return !picked_.isNull(); }
    bool showsStored() const;
    QString initial() const { return initial_; }
    QAbstractButton *cameraButton() const { return camera_; }
    // The sheet of choices; none when dismissed.
    static QCoro::Task<std::optional<Choice>> askChoice(QWidget *context, bool canRemove);
    QSize sizeHint() const override;

signals:
    void choose();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();
    std::optional<Patient> editing_;
    QString initial_ = QStringLiteral("?");
    QPixmap picked_;
    PatientAvatar *avatar_ = nullptr;
    QAbstractButton *camera_ = nullptr;
};

// The household link row of a new patient: "Link to a household", or the chosen member with Change and clear.
class HouseholdLinkRow : public QWidget {
    Q_OBJECT
public:
    explicit HouseholdLinkRow(QWidget *parent = nullptr);
    void setMember(const std::optional<Patient> &member);
    QString subtitle() const;
    QAbstractButton *changeButton() const;
    QToolButton *clearButton() const { return clear_; }

signals:
    void pickRequested();
    void cleared();

protected:
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    std::optional<Patient> member_;
    QLabel *title_ = nullptr;
    DirectedText *subtitle_ = nullptr;
    TextButton *change_ = nullptr;
    QToolButton *clear_ = nullptr;
    QWidget *chevron_ = nullptr;
};

struct PatientPickActions {
    std::function<QCoro::Task<QList<Patient>>(QString query)> search;
    std::function<QString(const QString &phone)> isolatedPhone;
};

// One patient row of the pick dialogs: the initials badge, the name and the phone; a button.
class PatientPickRow : public QWidget {
    Q_OBJECT
public:
    explicit PatientPickRow(QWidget *parent = nullptr);
    void show(const Patient &patient, const QString &badge, const QString &phone);
    const std::optional<Patient> &patient() const { return patient_; }
    QString name() const;

signals:
    void picked(const Patient &patient);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Patient> patient_;
    InitialBadge *badge_ = nullptr;
    DirectedText *name_ = nullptr;
    QLabel *phone_ = nullptr;
};

// "Please select a patient.": a search that runs at each change of its text, at most 20 results.
class PatientSearchDialog : public ModalPanel {
public:
    static constexpr int kMaxResults = 20;
    PatientSearchDialog(PatientPickActions actions, std::optional<QString> leaveOut, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<Patient>> ask(QWidget *context, PatientPickActions actions,
                                                   std::optional<QString> leaveOut = std::nullopt);

    AppTextField *searchField() const { return search_; }
    QStringList resultNames() const;
    bool searching() const { return searching_; }
    int searchesRun() const { return searches_; }
    PatientPickRow *row(int index) const { return rows_.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<> runSearch(QPointer<PatientSearchDialog> self, QString query, int generation);
    void render();

    PatientPickActions actions_;
    std::optional<QString> leaveOut_;
    AppTextField *search_ = nullptr;
    SpinnerView *spinner_ = nullptr;
    QWidget *list_ = nullptr;
    QList<PatientPickRow *> rows_;
    QList<Patient> results_;
    // outlives the dialog, which is gone by the time ask() reads the answer
    std::shared_ptr<std::optional<Patient>> chosen_ = std::make_shared<std::optional<Patient>>();
    bool searching_ = false;
    int generation_ = 0;
    int searches_ = 0;
};

// The answer of the duplicate dialog: a listed patient to open, or go on creating.
struct DuplicateAnswer {
    std::optional<Patient> open;
    bool createAnyway = false;
};

// "Possible duplicate": the first five likely matches; a row opens that patient, "Create anyway" goes on.
class DuplicateDialog : public ModalPanel {
public:
    static constexpr int kShown = 5;
    DuplicateDialog(const QList<Patient> &matches, std::function<QString(const QString &)> isolatedPhone,
                    QWidget *parent = nullptr);
    // None: go back and edit (also when dismissed).
    static QCoro::Task<std::optional<DuplicateAnswer>> ask(QWidget *context, const QList<Patient> &matches,
                                                           std::function<QString(const QString &)> isolatedPhone);
    QStringList names() const;
    PatientPickRow *row(int index) const { return rows_.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PatientPickRow *> rows_;
    QList<Patient> matches_;
};

} // namespace orvik
