#pragma once

#include "presentation/features/patients/bloc/patient_import_cubit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QComboBox;
class QPushButton;
class QLabel;
class QProgressBar;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class EmptyState;
class PrimaryButton;
class SegmentedChoice;

// A file the user picked: its name and its bytes; none when the dialog was cancelled.
struct PickedImportFile {
    QString name;
    QByteArray bytes;
};

struct PatientImportPageActions {
    PatientImportActions import;
    // The file dialog with its one filter "CSV (*.csv *.txt)"; a failure to open or read throws.
    std::function<QCoro::Task<std::optional<PickedImportFile>>(QWidget *context)> pickFile;
    std::function<QString(const QString &raw)> isolatedPhone;
    std::function<void(QWidget *context)> viewPatients; // "/patients" in place of this page
    std::function<void(QWidget *context)> back;
};

// "/patients/import": the chooser, the review with its counts, first drafts, column pickers and date order,
// the progress and the done view, each drawn from the holder's stage.
class PatientImportPage : public QWidget {
public:
    explicit PatientImportPage(PatientImportPageActions actions, QWidget *parent = nullptr);
    ~PatientImportPage() override;

    PatientImportCubit &cubit() const { return *cubit_; }
    QCoro::Task<> chooseFile();
    // The picker of a field's column, and the shown draft rows (their titles and end labels).
    QComboBox *columnPicker(PatientImportField field) const;
    QWidget *dateOrderPicker() const { return dateOrderBox_; }
    PrimaryButton *importButton() const { return run_; }
    QStringList draftTitles() const;
    QStringList draftRowLabels() const;
    QString moreLine() const;
    QString noticeText() const;
    QString doneTitle() const;
    QString stageShown() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitNotice();
    void build();
    QWidget *buildChooser(QWidget *parent);
    QWidget *buildReview(QWidget *parent);
    QWidget *buildProgress(QWidget *parent);
    QWidget *buildDone(QWidget *parent);
    void retranslate();
    void render();
    void renderReview(const PatientImportState &state);
    bool persian() const;

    struct DraftRow {
        QWidget *row = nullptr;
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QLabel *line = nullptr;
        QLabel *number = nullptr;
    };

    PatientImportPageActions actions_;
    PatientImportCubit *cubit_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QWidget *chooser_ = nullptr;
    QWidget *working_ = nullptr;
    QWidget *review_ = nullptr;
    QWidget *progress_ = nullptr;
    QWidget *done_ = nullptr;
    EmptyState *chooserState_ = nullptr;
    QLabel *chooserHint_ = nullptr;
    QWidget *notice_ = nullptr;
    QLabel *noticeText_ = nullptr;
    QLabel *fileName_ = nullptr;
    QPushButton *another_ = nullptr;
    QWidget *counts_ = nullptr;
    QLabel *readyCount_ = nullptr;
    QLabel *duplicateCount_ = nullptr;
    QLabel *invalidCount_ = nullptr;
    QLabel *whatHeading_ = nullptr;
    QList<DraftRow> drafts_;
    QLabel *more_ = nullptr;
    QLabel *matchHeading_ = nullptr;
    QLabel *matchLine_ = nullptr;
    QList<QLabel *> pickerLabels_;
    QList<QLabel *> pickerHints_;
    QList<QComboBox *> pickers_;
    QWidget *dateOrderBox_ = nullptr;
    QLabel *dateOrderLabel_ = nullptr;
    SegmentedChoice *dateOrder_ = nullptr;
    PrimaryButton *run_ = nullptr;
    QLabel *nothingReady_ = nullptr;
    QLabel *progressLabel_ = nullptr;
    QProgressBar *bar_ = nullptr;
    EmptyState *doneState_ = nullptr;
    QPushButton *doneAnother_ = nullptr;
    QLabel *title_ = nullptr;
    bool rendering_ = false;
};

} // namespace orvik
