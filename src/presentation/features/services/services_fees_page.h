#pragma once

#include "presentation/features/services/bloc/services_fees_state.h"

#include <QString>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class AppTextField;
class PrimaryButton;
class RudodazaDetailScaffold;
class ToggleSwitch;

// The fee of one procedure: one amount field with the clinic's currency around it. Closes its panel with
// the fee (0 for none) or with nothing.
class ServiceFeeDialog : public QWidget {
public:
    ServiceFeeDialog(const QString &name, const QString &initialText, const FeeFieldAffixes &affixes,
                     QWidget *parent = nullptr);
    AppTextField *feeField() const { return fee_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    // A valid fee closes the dialog with it; anything else shows the error and keeps it open.
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *fee_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// A service of the clinic's own, new or edited: its name, fee and whether it asks for a tooth. Closes its
// panel with {"name", "fee", "tooth"} or with nothing; Enter does not submit.
class CustomServiceDialog : public QWidget {
public:
    CustomServiceDialog(bool isNew, const QString &name, const QString &feeText, bool perTooth,
                        const FeeFieldAffixes &affixes, QWidget *parent = nullptr);
    AppTextField *nameField() const { return name_; }
    AppTextField *feeField() const { return fee_; }
    ToggleSwitch *toothSwitch() const { return tooth_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *name_ = nullptr;
    AppTextField *fee_ = nullptr;
    ToggleSwitch *tooth_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The question before a service of the clinic's own is deleted.
class DeleteServiceDialog : public QWidget {
public:
    DeleteServiceDialog(const QString &name, QWidget *parent = nullptr);
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *delete_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// "/admin/services": the clinic's price list, every procedure of the catalogue by category with its fee,
// and the clinic's own services. Every change goes through the holder's one edit queue.
class ServicesFeesPage : public QWidget {
public:
    ServicesFeesPage(ServicesFeesServices services, QWidget *parent = nullptr);

    ServicesFeesState &state() const { return *state_; }
    AppTextField *searchField() const { return search_; }
    PrimaryButton *addButton() const { return add_; }
    // The blocks shown now, in page order.
    QList<QWidget *> blocks() const;

    QCoro::Task<> editFee(DentalProcedure procedure);
    QCoro::Task<> editCustom(std::optional<DentalProcedure> existing);
    QCoro::Task<> deleteCustom(DentalProcedure service);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void redraw();
    QWidget *categoryBlock(const ServiceBlock &block, QWidget *parent);
    QWidget *row(const DentalProcedure &procedure, QWidget *parent);
    QCoro::Task<> goBack();
    bool fa() const;

    ServicesFeesState *state_ = nullptr;
    RudodazaDetailScaffold *frame_ = nullptr;
    QWidget *body_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QWidget *content_ = nullptr;
    AppTextField *search_ = nullptr;
    QVBoxLayout *listColumn_ = nullptr;
    QWidget *grid_ = nullptr;
    PrimaryButton *add_ = nullptr;
};

} // namespace orvik
