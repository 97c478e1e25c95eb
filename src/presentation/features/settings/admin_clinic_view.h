#pragma once

#include "presentation/features/settings/bloc/admin_clinic_cubit.h"
#include "presentation/features/settings/rules/settings_entries.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/features/settings/widgets/data_account_cards.h"
#include "presentation/router/leave_guard.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class AppLocalizations;
class AppTextField;
class Retranslation;
class SettingField;
class SettingsCardBody;
class SettingsChip;
class UpdateService;
struct SettingsEntryFacts;

// What the page's cards of this device use besides the clinic's settings.
struct DeviceSettingsServices {
    std::shared_ptr<UpdateService> update; // none: the version is unknown
    // The clinic's currency symbol and its placement, for the production goal.
    std::function<std::pair<QString, bool>()> currency;
    std::function<QCoro::Task<QString>()> deviceZone;
    // The data and account cards and the About card's crash-report switch.
    DataAccountServices data;
};

// The save bar: "Unsaved changes" and Save, with a spinner while saving.
class SettingsSaveBar : public QWidget {
public:
    SettingsSaveBar(std::function<void()> onSave, QWidget *parent = nullptr);
    void setSaving(bool saving);
    QPushButton *saveButton() const { return save_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *save_ = nullptr;
};

// The body of the admin shell's Settings tab: the clinic's settings row edited through generated cards
// and hand-made ones, this device's own settings beside them, and one save of every edit.
class AdminClinicView : public QWidget, public LeaveGuard {
public:
    AdminClinicView(AdminClinicActions services, DeviceSettingsServices device, QWidget *parent = nullptr);
    ~AdminClinicView() override;

    AdminClinicCubit &cubit() const { return *cubit_; }
    SettingsSaveBar *saveBar() const { return saveBar_; }
    // The card of an entry: "generated:<first key>" or the hand-made entry's name.
    QWidget *card(const QString &id) const { return cards_.value(id); }
    QScrollArea *scrollArea() const { return scroll_; }
    // The ids of the cards shown now, in page order.
    QStringList shownCards() const;

    QCoro::Task<bool> confirmLeave() override;
    // The save bar's action.
    QCoro::Task<> save();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildContent();
    QWidget *buildGeneratedCard(const QList<SettingSpec> &specs);
    QWidget *buildHandMade(int entry);
    // A card's title in the language of the moment.
    using CardText = std::function<QString(const AppLocalizations &)>;
    QWidget *titledCard(const MaterialIcon &cardIcon, CardText title, QWidget *body);
    // A card around a hand-made body; the body is rendered with the page.
    QWidget *bodyCard(const MaterialIcon &cardIcon, CardText title, SettingsCardBody *body);
    // none as the help: the card has no help line
    QWidget *linkCard(HandMadeEntry entry, const MaterialIcon &cardIcon, CardText title, CardText help);
    void openRoute(const QString &route);
    SettingsEntryFacts entryFacts() const;
    QWidget *sectionSwitcher();
    void redraw();
    void storeBar();
    void renewReadOnlyNotice();
    void scrollToCard(const QString &cardKey);

    AdminClinicCubit *cubit_ = nullptr;
    // the page's own catalogue texts, set again on a language change
    Retranslation *texts_ = nullptr;
    DeviceSettingsServices device_;
    QStackedLayout *stack_ = nullptr;
    QWidget *loadingView_ = nullptr;
    QWidget *errorView_ = nullptr;
    QWidget *page_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *form_ = nullptr;
    QVBoxLayout *cardsColumn_ = nullptr;
    AppTextField *search_ = nullptr;
    QLabel *noResults_ = nullptr;
    QWidget *readOnly_ = nullptr;
    QColor noticeInk_; // the ink the read-only notice was built in
    QHash<QString, QWidget *> cards_;
    QStringList cardOrder_;
    QList<SettingField *> fields_;
    QList<std::pair<SettingsChip *, std::optional<SettingSection>>> sectionChips_;
    QList<std::function<void()>> refreshers_;
    QList<SettingsCardBody *> bodies_;
    QPointer<SettingsSaveBar> saveBar_;
    QVBoxLayout *ownBarArea_ = nullptr;
    bool built_ = false;
    bool leaveApproved_ = false;
};

// The leave-without-saving question: "Keep editing" or "Leave without saving" on the window's modal layer.
struct LeaveWithoutSavingDialog {
    // True to leave.
    static QCoro::Task<bool> ask(QWidget *context);
};

} // namespace orvik
