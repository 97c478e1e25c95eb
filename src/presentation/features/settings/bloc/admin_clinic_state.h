#pragma once

#include "core/async/clock.h"
#include "domain/entities/clinic_settings.h"
#include "domain/entities/provider.h"
#include "domain/settings/setting_spec.h"

#include <QJsonValue>
#include <QMap>
#include <QObject>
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
struct AdminClinicServices {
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
};

// The three colour maps of the settings row that the colour cards edit.
enum class StatusColourMap { tooth, visit, confirmation };

// How a notice of the page is drawn.
enum class SettingsNoticeTone { plain, arrived };

// The editing state of the clinic settings page: the loaded row, the editing copy and its baseline,
// the typed texts, the hand-made cards' values, the search and the section, the checks of a save and
// the write. Widget-free: the page renders it and sends intents. UI thread only.
class AdminClinicState : public QObject {
    Q_OBJECT
public:
    AdminClinicState(AdminClinicServices services, QObject *parent = nullptr);

    // How long the availability of a link name is waited for.
    static constexpr std::chrono::milliseconds kSlugWait{6000};

    // ---- the state ----
    bool loading() const { return loading_; }
    // The failure of the last load, shown with a way to try again.
    std::exception_ptr loadError() const { return loadError_; }
    bool saving() const { return saving_; }
    const std::optional<ClinicSettings> &loaded() const { return loaded_; }
    const ClinicSettings &editing() const { return editing_; }
    const std::optional<ClinicSettings> &baseline() const { return baseline_; }
    // The typed text of a setting with a text box (text, multilineText, integer; tags: the entry typed).
    QString boxText(const QString &key) const { return boxes_.value(key); }
    bool hasBox(const QString &key) const { return boxes_.contains(key); }
    QString slugText() const { return slugBox_; }
    bool bookingOn() const { return bookingOn_; }
    const std::optional<QString> &loadedSlug() const { return loadedSlug_; }
    const QList<Provider> &providers() const { return providers_; }
    const std::optional<QString> &defaultProvider() const { return defaultProvider_; }
    const std::optional<QString> &hoursProblem() const { return hoursProblem_; }
    QString searchText() const { return searchText_; }
    std::optional<SettingSection> section() const { return section_; }
    bool pendingTag() const { return pendingTag_; }
    const QString &brandColour() const { return brandColor_; }
    const QString &defaultLanguage() const { return defaultLanguage_; }
    const QString &logo() const { return logo_; }
    bool logoUploading() const { return logoUploading_; }
    // The map a colour card changes in place (then colourMapChanged).
    QMap<QString, QString> &colourMap(StatusColourMap which);
    bool canSee(const QString &surface) const { return services_.canSee && services_.canSee(surface); }

    ClinicSettings defaults() const;
    ClinicSettings loadedOrDefaults() const;
    static QString generatedText(const SettingSpec &spec, const ClinicSettings &settings);
    bool untouched(const SettingSpec &spec, const ClinicSettings &base) const;
    ClinicSettings compose() const;
    bool pendingTagText() const;
    bool dirty() const;
    bool canEdit() const;
    bool showsSaveBar() const { return canEdit() && dirty(); }
    // The first generated card that holds the setting.
    static QList<SettingSpec> cardOf(const SettingSpec &spec);
    static bool sameHours(const ClinicSettings &a, const ClinicSettings &b);

    // ---- intents ----
    QCoro::Task<> load();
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
    // Brand colour text ("#RRGGBB", or empty for none), default language ("", "en", "fa"), logo address.
    void setBrandColour(const QString &text);
    void setDefaultLanguage(const QString &code);
    void setLogo(const QString &address);
    void colourMapChanged();
    // Picks a picture (at most 512 px wide, quality 90), uploads it under the extension of its real type and
    // makes its address the logo of the editing copy; written to the row only on save. A cancelled pick
    // changes nothing; a failure keeps the former logo and gives the upload failure notice.
    QCoro::Task<> pickLogo(QObject *pickerContext, std::shared_ptr<const AppLocalizations> l10n);
    // The save bar's action: every check, then the write.
    QCoro::Task<> save(std::shared_ptr<const AppLocalizations> l10n);

    // The availability answer: true only for the boolean true; none when the call fails or takes longer
    // than the wait.
    static QCoro::Task<std::optional<bool>> slugAvailability(std::function<QCoro::Task<QJsonValue>()> call, Clock &clock);

signals:
    void changed();
    // The boxes were set from a row (or a pending tag entry was taken in): the fields show the new texts.
    void boxesReset();
    // The search text was cleared by a refusal.
    void searchReset();
    void notice(const QString &text, SettingsNoticeTone tone);
    void failed(std::exception_ptr error);
    // A save was refused at the generated card of this first key: bring it into view.
    void refusedAt(const QString &cardKey);

private:
    QCoro::Task<> checkAndSave(std::shared_ptr<const AppLocalizations> l10n);
    QCoro::Task<bool> adoptArrivedRow(std::shared_ptr<const AppLocalizations> l10n);
    void refuseAt(const AppLocalizations &l10n, const SettingSpec &spec, const QString &label);
    void refreshPendingTag();

    AdminClinicServices services_;
    bool loading_ = true;
    std::exception_ptr loadError_;
    bool saving_ = false;
    std::optional<ClinicSettings> loaded_;
    ClinicSettings editing_;
    std::optional<ClinicSettings> baseline_;
    QMap<QString, QString> boxes_;
    QString slugBox_;
    bool bookingOn_ = false;
    std::optional<QString> loadedSlug_;
    QMap<QString, QString> toothColors_;
    QMap<QString, QString> visitColors_;
    QMap<QString, QString> confirmationColors_;
    QString brandColor_;
    QString defaultLanguage_;
    QString logo_;
    bool logoUploading_ = false;
    QList<Provider> providers_;
    std::optional<QString> defaultProvider_;
    std::optional<QString> hoursProblem_;
    QString searchText_;
    std::optional<SettingSection> section_;
    bool pendingTag_ = false;
};

} // namespace orvik
