#pragma once

#include "core/dental/tooth_numbering.h"
#include "domain/entities/clinical_record.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcorotask.h>

class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace orvik {

class Chart3DController;
class Chart3DView;
class PresentationCubit;
class SegmentedChoice;
class ShareSheet;

// The patient-facing presentation: a header, the 3D chart and the strip of planned work, stepped by arrow
// keys, played every 4 s and shared as an image.
class Chart3DPresentationPage : public QWidget {
    Q_OBJECT

public:
    struct Args {
        QList<ClinicalRecord> records;
        bool primary = false;
        ToothNumberingSystem numbering = ToothNumberingSystem::fdi;
        QString title;
        std::function<void()> onExit; // none: the page closes itself
        std::shared_ptr<ShareSheet> share;
        std::function<QCoro::Task<QString>()> shareFolder;
    };

    explicit Chart3DPresentationPage(Args args, QWidget *parent = nullptr);
    ~Chart3DPresentationPage() override;

    PresentationCubit *cubit() const { return cubit_; }
    Chart3DController *controller() const { return controller_; }
    Chart3DView *view() const { return view_; }
    QWidget *header() const { return header_; }
    SegmentedChoice *beforeAfter() const { return switch_; }
    QList<QAbstractButton *> cardButtons() const { return cards_; }
    QScrollArea *strip() const { return list_; }
    // Shares the shown chart (the share button).
    void share();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void retranslate();
    void placeSwitch();
    void scrollToCurrent();
    void leave();

    Args args_;
    PresentationCubit *cubit_ = nullptr;
    Chart3DController *controller_ = nullptr;
    Chart3DView *view_ = nullptr;
    QWidget *header_ = nullptr;
    QGridLayout *headerGrid_ = nullptr;
    QToolButton *exit_ = nullptr;
    QLabel *heading_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    SegmentedChoice *switch_ = nullptr;
    QToolButton *reset_ = nullptr;
    QToolButton *shareButton_ = nullptr;
    bool switchInRow_ = true;
    QWidget *stripRow_ = nullptr;
    QLabel *empty_ = nullptr;
    QToolButton *previous_ = nullptr;
    QToolButton *next_ = nullptr;
    QToolButton *play_ = nullptr;
    QScrollArea *list_ = nullptr;
    QHBoxLayout *cardRow_ = nullptr;
    QList<QAbstractButton *> cards_;
    double cardWidth_ = 264;
};

} // namespace orvik
