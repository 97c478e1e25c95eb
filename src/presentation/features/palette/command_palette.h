#pragma once

#include "presentation/features/palette/command_palette_state.h"
#include "core/theme/theme_tokens.h"
#include "presentation/shared/kit/id_list_model.h"
#include "presentation/shared/theme/adaptive_layouts.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;

namespace orvik {

// A palette row under the id the list tells it by: its kind, title and subtitle, and which of the rows
// with those it is.
struct KeyedPaletteRow {
    QString id;
    PaletteRow row;
};

// The palette's rows for a list view; headers and spinners cannot be selected. A moved highlight changes
// the two rows' highlight role; a new query inserts and removes rows; nothing resets.
class PaletteListModel : public IdListModel<KeyedPaletteRow> {
public:
    enum Role { HighlightRole = Qt::UserRole + 1 };
    using IdListModel::IdListModel;
    void setRows(const QList<PaletteRow> &rows);
    QList<PaletteRow> rows() const;
    const PaletteRow &row(int i) const { return IdListModel::rows().at(i).row; }
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    QString idOf(const KeyedPaletteRow &row) const override { return row.id; }
    QList<int> changedRoles(const KeyedPaletteRow &before, const KeyedPaletteRow &after) const override;
};

// Draws the palette's rows from the theme: headers in capitals, patient badges, icons and labels, the
// highlighted row on the sunken surface, in the page's reading direction.
class PaletteRowDelegate : public QStyledItemDelegate {
public:
    PaletteRowDelegate(QWidget *view, const bool *patientView);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static int rowHeight(const PaletteRow &row, bool patientView);
    int angle = 0; // of the spinners

private:
    QWidget *view_;
    const bool *patientView_;
};

// The dialog: the query field and the list (search view), or a patient's header and quick actions.
class CommandPalette : public QWidget {
public:
    static constexpr int kMaxWidth = ContentWidth::kForms;
    static constexpr int kMaxHeight = tokens::size::paletteMaxHeight;
    static inline const QColor kBarrier = QColor::fromRgba(0x8C16211E);

    CommandPalette(CommandPaletteCubit *cubit, QWidget *parent = nullptr);
    CommandPaletteCubit *cubit() const { return cubit_; }
    QLineEdit *queryField() const { return query_; }
    QListView *list() const { return list_; }
    const PaletteListModel &model() const { return model_; }
    QWidget *patientHeader() const { return patientHeader_; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void rowClicked(const QModelIndex &index);

    CommandPaletteCubit *cubit_;
    PaletteListModel model_;
    PaletteRowDelegate *delegate_ = nullptr;
    bool patientView_ = false;
    QWidget *searchBox_ = nullptr;
    QLineEdit *query_ = nullptr;
    QWidget *patientHeader_ = nullptr;
    QLabel *patientName_ = nullptr;
    QLabel *patientPhone_ = nullptr;
    QListView *list_ = nullptr;
    QTimer *spin_ = nullptr;
};

// What the palette reads beyond its opener (the stores, the rights, how phones are written): given once by
// the composition root. Without it the palette searches nothing and remembers nothing.
struct CommandPaletteServices {
    std::shared_ptr<PreferencesStore> preferences;
    std::function<QCoro::Task<QList<Patient>>(QString query)> searchPatients;
    std::function<QCoro::Task<QList<Appointment>>(QString patientId)> appointmentsOf;
    std::function<bool()> isLabMember;
    std::function<bool(const QString &surfaceId)> canSee;
    std::function<QString(const QString &phone)> isolatedPhone;
};
void provideCommandPaletteServices(std::function<CommandPaletteServices()> services);

// Shows the palette above the opening screen; completes when it closes. Routes open on the opening
// screen's stack, so going back returns to it.
QCoro::Task<> showCommandPalette(QWidget *context);

} // namespace orvik
