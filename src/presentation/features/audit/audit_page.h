#pragma once

#include "presentation/features/audit/bloc/audit_cubit.h"
#include "presentation/features/providers/widgets/read_once_body.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <qcorotask.h>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class DirectedText;
class EmptyState;
class ListRow;
class RudodazaDetailScaffold;

// The round mark before a log line: the delete icon in the danger colour for a deletion, else the edit
// icon in the deep brand colour, on the sunken surface.
class AuditEntryMark : public QWidget {
public:
    AuditEntryMark(bool deletion, QWidget *parent = nullptr);
    bool deletion() const { return deletion_; }
    QString iconName() const;
    QColor iconColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool deletion_;
};

// The clinic's activity log, newest first: one read when the page opens, no filters, nothing to tap.
class AuditPage : public QWidget {
public:
    explicit AuditPage(AuditActions actions, QWidget *parent = nullptr);

    AuditCubit &cubit() const { return *cubit_; }
    EmptyState *emptyState() const { return empty_; }
    int shownView() const;
    struct Line {
        AuditEntry entry;
        AuditEntryMark *mark = nullptr;
        ListRow *row = nullptr;
        DirectedText *subtitle = nullptr;
    };
    const QList<Line> &lines() const { return lines_; }
    QString titleOf(const Line &line) const;
    QString subtitleOf(const Line &line) const;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void fill(const QList<AuditEntry> &entries);
    QCoro::Task<> goBack();

    AuditCubit *cubit_ = nullptr;
    RudodazaDetailScaffold *frame_ = nullptr;
    QWidget *back_ = nullptr;
    ReadOnceBody parts_;
    EmptyState *empty_ = nullptr;
    QWidget *list_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QList<Line> lines_;
    bool filled_ = false;
};

} // namespace orvik
