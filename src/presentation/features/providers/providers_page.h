#pragma once

#include "presentation/features/providers/bloc/providers_cubit.h"
#include "presentation/features/providers/widgets/read_once_body.h"

#include <QHash>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QStackedLayout;

namespace orvik {

class EmptyState;
class PrimaryButton;
class ProviderCard;
class RudodazaDetailScaffold;

// The clinic's treating providers as a grid of cards: add, edit in the glass sheet, delete at once. The
// list is read when the page opens and after each of its own writes.
class ProvidersPage : public QWidget {
public:
    explicit ProvidersPage(ProvidersActions actions, QWidget *parent = nullptr);

    ProvidersCubit &cubit() const { return *cubit_; }
    // The cards in the order shown.
    QList<ProviderCard *> cards() const;
    QWidget *grid() const { return grid_; }
    EmptyState *emptyState() const { return empty_; }
    PrimaryButton *addButton() const { return add_; }
    int shownView() const;

    // Opens the editor for a new provider (none) or for the given one.
    QCoro::Task<> edit(std::optional<Provider> provider);
    QCoro::Task<> remove(QString id);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    QCoro::Task<> goBack();

    ProvidersCubit *cubit_ = nullptr;
    RudodazaDetailScaffold *frame_ = nullptr;
    QWidget *back_ = nullptr;
    ReadOnceBody parts_;
    EmptyState *empty_ = nullptr;
    QWidget *grid_ = nullptr;
    PrimaryButton *add_ = nullptr;
    QHash<QString, ProviderCard *> cards_;
    QList<ProviderCard *> order_;
};

} // namespace orvik
