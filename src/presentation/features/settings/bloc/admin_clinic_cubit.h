#pragma once

#include "core/alerts/alert_kind.h"
#include "core/async/clock.h"
#include "core/theme/theme_cubit.h"
#include "domain/entities/clinic_settings.h"
#include "domain/entities/provider.h"
#include "domain/settings/setting_spec.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class AppLocalizations;
class ClinicSettingsRepository;
class PicturePicker;
class ProviderRepository;

// What the clinic settings page reads and writes, filled by the composition root (tests pass fakes).
struct AdminClinicActions {
    std::function<QString()> clinicId;
    std::shared_ptr<ClinicSettingsRepository> settings;
    std::shared_ptr<ProviderRepository> providers;
    std::function<std::optional<QString>()> defaultProviderId;
    std::function<QCoro::Task<>(std::optional<QString>)> setDefaultProviderId;
    // The hosted procedure "is_booking_slug_available" with {"p_slug": name}.
    std::function<QCoro::Task<QJsonValue>(QString name)> slugCall;
    std::function<void(const ClinicSettings &)> applyConfig;
    // The chairs the applied configuration holds (its defaults before any settings were applied).
    std::function<QStringList()> configuredChairs;
    std::function<bool()> canEdit;
    Clock *clock = nullptr;
    // The clinic's logo: the device's picture picker and the object storage upload (bytes, extension →
    // the public address).
    std::shared_ptr<PicturePicker> picker;
    std::function<QCoro::Task<QString>(QByteArray bytes, QString extension)> uploadImage;
    // Whether the member may see a surface of the screen catalogue (the link cards, the booking QR).
    std::function<bool(const QString &surface)> canSee;

    // This device's own choices; a missing one reads as its default and is not written.
    std::function<bool()> alertsEnabled;
    std::function<bool(AlertKind)> alertKindOn;
    std::function<QCoro::Task<>(bool)> setAlertsEnabled;
    std::function<QCoro::Task<>(AlertKind, bool)> setAlertKindOn;
    std::function<bool()> checklistShown;
    std::function<void(bool)> setChecklistShown;
    // The interface language ("en" or "fa") and the display settings, and their writes.
    std::function<QString()> language;
    std::function<QCoro::Task<>(QString)> setLanguage;
    std::function<DisplaySettings()> display;
    std::function<QCoro::Task<>(ThemeMode)> setThemeMode;
    std::function<QCoro::Task<>(double)> setTextScale;
    std::function<QCoro::Task<>(bool)> setGlassEnabled;
};

// The three colour maps of the settings row that the colour cards edit.
enum class StatusColourMap { tooth, visit, confirmation };

// How a notice of the page is drawn.
enum class SettingsNoticeTone { plain, arrived };

// This device's own settings as the page shows them.
struct DeviceChoices {
    bool alertsEnabled = false;
    QList<AlertKind> alertKindsOn; // in the order of allAlertKinds
    bool checklistShown = true;
    QString language;
    DisplaySettings display;

    bool operator==(const DeviceChoices &other) const;
};

// The editing state of the clinic settings page: the loaded row, the editing copy and its baseline, the
// typed texts, the hand-made cards' values, the search and the section, the save in flight, and this
// device's own choices. One value: the page renders it.
struct AdminClinicState {
    QString clinicId;
    bool loading = true;
    // The failure of the last load, shown with a way to try again.
    std::exception_ptr loadError;
    bool saving = false;
    // The member's right to change the settings, read at the load (never while a save is in flight).
    bool canEdit = false;
    std::optional<ClinicSettings> loaded;
    ClinicSettings editing;
    std::optional<ClinicSettings> baseline;
    // The typed text of a setting with a text box (text, multilineText, integer; tags: the entry typed).
    QMap<QString, QString> boxes;
    QString slugText;
    bool bookingOn = false;
    std::optional<QString> loadedSlug;
    QMap<QString, QString> toothColours;
    QMap<QString, QString> visitColours;
    QMap<QString, QString> confirmationColours;
    QString brandColour; // "#RRGGBB", or empty for none
    QString defaultLanguage; // "", "en" or "fa"
    QString logo;
    bool logoUploading = false;
    QList<Provider> providers;
    std::optional<QString> defaultProvider;
    std::optional<QString> hoursProblem;
    QString searchText;
    std::optional<SettingSection> section;
    bool pendingTag = false;
    DeviceChoices device;

    QString boxText(const QString &key) const { return boxes.value(key); }
    bool hasBox(const QString &key) const { return boxes.contains(key); }
    const QMap<QString, QString> &colours(StatusColourMap which) const;

    bool operator==(const AdminClinicState &other) const;
};

// The holder of the clinic settings page. Widget-free; UI thread only.
class AdminClinicCubit : public QObject {
    Q_OBJECT
public:
    explicit AdminClinicCubit(AdminClinicActions actions, QObject *parent = nullptr);

    // How long the availability of a link name is waited for.
    static constexpr std::chrono::milliseconds kSlugWait{6000};

    const AdminClinicState &state() const { return state_; }
    bool canSee(const QString &surface) const { return actions_.canSee && actions_.canSee(surface); }

    // ---- intents ----
    QCoro::Task<> load();
    // Reads the member's right again (not while a save is in flight, when the configuration is being applied).
    void refreshRights();
    // Reads this device's choices again (the language or the display changed elsewhere).
    void refreshDevice();
    void adopt(const std::optional<ClinicSettings> &row);
    // A text, number or tag-entry box typed into: the text is kept; a text is written into the editing
    // copy, a number only when it is a valid one.
    void setBoxText(const QString &key, const QString &text);
    // A value of an editor without a text box (and a tag list).
    void setValue(const QString &key, const QVariant &value);
    void setBookingOn(bool on);
    void setSlugText(const QString &text);
    void setSearchText(const QString &text);
    void setSection(std::optional<SettingSection> section);
    QCoro::Task<> setDefaultProvider(std::optional<QString> id);
    void setBrandColour(const QString &text);
    void setDefaultLanguage(const QString &code);
    void setLogo(const QString &address);
    // One status's colour ("#RRGGBB"), or its default again (none).
    void setStatusColour(StatusColourMap which, const QString &code, const std::optional<QString> &colour);
    void resetStatusColours(StatusColourMap which);
    // Picks a picture (at most 512 px wide, quality 90), uploads it under the extension of its real type and
    // makes its address the logo of the editing copy; written to the row only on save. A cancelled pick
    // changes nothing; a failure keeps the former logo and gives the upload failure notice.
    QCoro::Task<> pickLogo(QObject *pickerContext, std::shared_ptr<const AppLocalizations> l10n);
    // The save bar's action: every check, then the write.
    QCoro::Task<> save(std::shared_ptr<const AppLocalizations> l10n);

    // This device's choices: each is written, then read back.
    QCoro::Task<> setAlertsEnabled(bool on);
    QCoro::Task<> setAlertKindOn(AlertKind kind, bool on);
    void setChecklistShown(bool shown);
    QCoro::Task<> chooseLanguage(QString code);
    QCoro::Task<> chooseThemeMode(ThemeMode mode);
    QCoro::Task<> chooseTextScale(double scale);
    QCoro::Task<> setReduceTransparency(bool reduce);

    // The availability answer: true only for the boolean true; none when the call fails or takes longer
    // than the wait.
    static QCoro::Task<std::optional<bool>> slugAvailability(std::function<QCoro::Task<QJsonValue>()> call, Clock &clock);

signals:
    void stateChanged();
    // The boxes were set from a row (or a pending tag entry was taken in): the fields show the new texts.
    void boxesReset();
    // The search text was cleared by a refusal.
    void searchReset();
    void notice(const QString &text, SettingsNoticeTone tone);
    void failed(std::exception_ptr error);
    // A save was refused at the generated card of this first key: bring it into view.
    void refusedAt(const QString &cardKey);

private:
    void emitState(AdminClinicState next);
    DeviceChoices readDevice() const;
    QCoro::Task<> checkAndSave(std::shared_ptr<const AppLocalizations> l10n);
    QCoro::Task<bool> adoptArrivedRow(std::shared_ptr<const AppLocalizations> l10n);
    void refuseAt(const AppLocalizations &l10n, const SettingSpec &spec, const QString &label);
    static QCoro::Task<> writeDevice(QPointer<AdminClinicCubit> self, QCoro::Task<> writing);

    AdminClinicActions actions_;
    AdminClinicState state_;
};

} // namespace orvik
