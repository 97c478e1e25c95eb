#include "presentation/features/settings/bloc/admin_clinic_state.h"

#include "core/async/deadline.h"
#include "core/errors/app_exception.h"
#include "core/errors/refusals.h"
#include "core/imaging/picture_picker.h"
#include "core/text/text_search.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/clinic_settings_write.h"
#include "domain/repositories/provider_repository.h"
#include "domain/settings/settings_schema.h"
#include "domain/settings/setup_wizard_answers.h"
#include "domain/use_cases/onboarding/booking_link.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/brand_rules.h"
#include "presentation/features/settings/rules/setting_rules.h"
#include "presentation/features/settings/rules/setting_texts.h"
#include "presentation/features/settings/rules/settings_entries.h"

#include <QPointer>

namespace orvik {

namespace {

bool hasTextBox(SettingKind kind)
{
    return kind == SettingKind::text || kind == SettingKind::multilineText || kind == SettingKind::integer
        || kind == SettingKind::tags;
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QStringList tagsOf(const QVariant &value)
{
    return value.toStringList();
}

} // namespace

AdminClinicState::AdminClinicState(AdminClinicServices services, QObject *parent)
    : QObject(parent), services_(std::move(services)), editing_(defaults())
{
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (hasTextBox(spec.kind))
            boxes_.insert(spec.key, QString());
}

ClinicSettings AdminClinicState::defaults() const
{
    return ClinicSettings(services_.clinicId ? services_.clinicId() : QString());
}

ClinicSettings AdminClinicState::loadedOrDefaults() const
{
    return loaded_ ? *loaded_ : defaults();
}

QString AdminClinicState::generatedText(const SettingSpec &spec, const ClinicSettings &settings)
{
    if (spec.kind != SettingKind::text && spec.kind != SettingKind::multilineText && spec.kind != SettingKind::integer)
        return {};
    const QVariant value = spec.read(settings);
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

bool AdminClinicState::untouched(const SettingSpec &spec, const ClinicSettings &base) const
{
    if (boxes_.contains(spec.key) && spec.kind != SettingKind::tags)
        return boxes_.value(spec.key) == generatedText(spec, base);
    return spec.read(editing_) == spec.read(base);
}

ClinicSettings AdminClinicState::compose() const
{
    const ClinicSettings base = loadedOrDefaults();
    ClinicSettings::Changes changes;
    changes.publicBookingEnabled = bookingOn_;
    changes.publicBookingSlug = nonEmpty(BookingLink::normalizeSlug(slugBox_));
    changes.toothStatusColors = toothColors_;
    changes.visitStatusColors = visitColors_;
    changes.confirmationStatusColors = confirmationColors_;
    changes.brandColor = nonEmpty(brandColor_);
    changes.logoUrl = nonEmpty(logo_);
    changes.documentLogoUrl = nonEmpty(logo_);
    changes.defaultLocale = nonEmpty(defaultLanguage_);
    ClinicSettings result = base.copyWith(changes);
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (!untouched(spec, base))
            result = spec.write(result, spec.read(editing_));
    return result;
}

bool AdminClinicState::pendingTagText() const
{
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (spec.kind == SettingKind::tags && !boxes_.value(spec.key).trimmed().isEmpty())
            return true;
    return false;
}

bool AdminClinicState::dirty() const
{
    if (!baseline_)
        return false;
    if (pendingTagText())
        return true;
    return !(clinicSettingsWireMap(compose()) == clinicSettingsWireMap(*baseline_));
}

bool AdminClinicState::canEdit() const
{
    return services_.canEdit && services_.canEdit();
}

QList<SettingSpec> AdminClinicState::cardOf(const SettingSpec &spec)
{
    for (const QList<SettingSpec> &card : SettingsSchema::generatedCards())
        for (const SettingSpec &s : card)
            if (s.key == spec.key)
                return card;
    return {spec};
}

bool AdminClinicState::sameHours(const ClinicSettings &a, const ClinicSettings &b)
{
    return a.dayStartHour == b.dayStartHour && a.dayEndHour == b.dayEndHour && a.breakStartHour == b.breakStartHour
        && a.breakEndHour == b.breakEndHour;
}

QCoro::Task<> AdminClinicState::load()
{
    QPointer<AdminClinicState> self(this);
    loading_ = true;
    loadError_ = nullptr;
    emit changed();
    std::optional<ClinicSettings> row;
    QList<Provider> active;
    std::optional<QString> provider;
    try {
        auto reading = services_.settings->get(services_.clinicId());
        row = co_await std::move(reading);
        if (!self)
            co_return;
        auto listing = services_.providers->getProviders(true);
        active = co_await std::move(listing);
        if (!self)
            co_return;
        provider = services_.defaultProviderId ? services_.defaultProviderId() : std::nullopt;
    } catch (...) {
        if (!self)
            co_return;
        loadError_ = std::current_exception();
        loading_ = false;
        emit changed();
        co_return;
    }
    providers_ = active;
    defaultProvider_.reset();
    if (provider)
        for (const Provider &p : providers_)
            if (p.id == *provider)
                defaultProvider_ = provider;
    adopt(row);
    loading_ = false;
    emit changed();
}

void AdminClinicState::adopt(const std::optional<ClinicSettings> &row)
{
    loaded_ = row;
    if (row) {
        editing_ = *row;
    } else {
        editing_ = defaults();
        editing_.operatories = services_.configuredChairs ? services_.configuredChairs() : QStringList();
    }
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (boxes_.contains(spec.key) && spec.kind != SettingKind::tags)
            boxes_[spec.key] = generatedText(spec, editing_);
    bookingOn_ = row && row->publicBookingEnabled;
    loadedSlug_ = row ? row->publicBookingSlug : std::nullopt;
    slugBox_ = loadedSlug_.value_or(QString());
    toothColors_ = row ? row->toothStatusColors : QMap<QString, QString>();
    visitColors_ = row ? row->visitStatusColors : QMap<QString, QString>();
    confirmationColors_ = row ? row->confirmationStatusColors : QMap<QString, QString>();
    brandColor_ = row ? row->brandColor.value_or(QString()) : QString();
    defaultLanguage_ = row ? row->defaultLocale.value_or(QString()) : QString();
    logo_ = row ? row->documentLogoUrl.value_or(row->logoUrl.value_or(QString())) : QString();
    hoursProblem_.reset();
    baseline_ = compose();
    pendingTag_ = pendingTagText();
    emit boxesReset();
    emit changed();
}

void AdminClinicState::setBoxText(const QString &key, const QString &text)
{
    if (!boxes_.contains(key) || boxes_.value(key) == text)
        return;
    boxes_[key] = text;
    const SettingSpec &spec = SettingsSchema::byKey(key);
    if (spec.kind == SettingKind::tags) {
        refreshPendingTag();
        return;
    }
    if (spec.kind == SettingKind::integer) {
        if (const auto value = settingIntValue(spec, text))
            editing_ = spec.write(editing_, QVariant::fromValue(*value));
    } else {
        editing_ = spec.write(editing_, text);
    }
    emit changed();
}

void AdminClinicState::refreshPendingTag()
{
    const bool pending = pendingTagText();
    if (pending == pendingTag_)
        return;
    pendingTag_ = pending;
    emit changed();
}

void AdminClinicState::setValue(const QString &key, const QVariant &value)
{
    const SettingSpec &spec = SettingsSchema::byKey(key);
    editing_ = spec.write(editing_, value);
    if (spec.kind == SettingKind::hour)
        hoursProblem_.reset();
    emit changed();
}

QMap<QString, QString> &AdminClinicState::colourMap(StatusColourMap which)
{
    switch (which) {
    case StatusColourMap::tooth: return toothColors_;
    case StatusColourMap::visit: return visitColors_;
    case StatusColourMap::confirmation: return confirmationColors_;
    }
    return toothColors_;
}

void AdminClinicState::colourMapChanged()
{
    emit changed();
}

void AdminClinicState::setBrandColour(const QString &text)
{
    brandColor_ = text;
    emit changed();
}

void AdminClinicState::setDefaultLanguage(const QString &code)
{
    defaultLanguage_ = code;
    emit changed();
}

void AdminClinicState::setLogo(const QString &address)
{
    logo_ = address;
    emit changed();
}

QCoro::Task<> AdminClinicState::pickLogo(QObject *pickerContext, std::shared_ptr<const AppLocalizations> l10n)
{
    if (logoUploading_ || !services_.picker || !services_.uploadImage)
        co_return;
    QPointer<AdminClinicState> self(this);
    bool failed = false;
    try {
        auto picking = services_.picker->pick(pickerContext, PictureRequest{512, 90});
        const std::optional<PickedPicture> picked = co_await std::move(picking);
        if (!self || !picked)
            co_return;
        logoUploading_ = true;
        emit changed();
        // the stored name and type follow what the bytes are, not what the file was called
        const std::optional<QString> extension = logoExtensionFor(picked->bytes);
        if (!extension)
            throw AppException(QStringLiteral("the picked file is no picture"));
        auto uploading = services_.uploadImage(picked->bytes, *extension);
        const QString address = co_await std::move(uploading);
        if (!self)
            co_return;
        logo_ = address;
        logoUploading_ = false;
        emit changed();
    } catch (...) {
        failed = true;
    }
    if (!failed || !self)
        co_return;
    logoUploading_ = false;
    emit changed();
    emit notice(l10n->brandLogoUploadFailed(), SettingsNoticeTone::plain);
}

void AdminClinicState::setBookingOn(bool on)
{
    bookingOn_ = on;
    emit changed();
}

void AdminClinicState::setSlugText(const QString &text)
{
    if (slugBox_ == text)
        return;
    slugBox_ = text;
    emit changed();
}

void AdminClinicState::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    emit changed();
}

void AdminClinicState::setSection(std::optional<SettingSection> section)
{
    section_ = section;
    emit changed();
}

QCoro::Task<> AdminClinicState::setDefaultProvider(std::optional<QString> id)
{
    QPointer<AdminClinicState> self(this);
    auto writing = services_.setDefaultProviderId(id);
    co_await std::move(writing);
    if (!self)
        co_return;
    defaultProvider_ = id;
    emit changed();
}

QCoro::Task<std::optional<bool>> AdminClinicState::slugAvailability(std::function<QCoro::Task<QJsonValue>()> call,
                                                                    Clock &clock)
{
    try {
        auto asking = awaitWithin(call(), kSlugWait, clock);
        const std::optional<QJsonValue> answer = co_await std::move(asking);
        if (!answer)
            co_return std::nullopt;
        co_return answer->isBool() && answer->toBool();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> AdminClinicState::save(std::shared_ptr<const AppLocalizations> l10n)
{
    if (saving_)
        co_return;
    QPointer<AdminClinicState> self(this);
    saving_ = true;
    emit changed();
    std::exception_ptr failure;
    bool notReady = false;
    try {
        auto checking = checkAndSave(l10n);
        co_await std::move(checking);
    } catch (const SettingsNotReadyException &) {
        failure = std::current_exception();
        notReady = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        bool adopted = false;
        if (notReady) {
            try {
                auto arriving = adoptArrivedRow(l10n);
                adopted = co_await std::move(arriving);
            } catch (...) {
                // the read failed too: the write's failure is what the user is told
            }
        }
        if (!adopted && self)
            emit failed(failure);
    }
    if (!self)
        co_return;
    saving_ = false;
    emit changed();
}

QCoro::Task<bool> AdminClinicState::adoptArrivedRow(std::shared_ptr<const AppLocalizations> l10n)
{
    if (loaded_)
        co_return false;
    QPointer<AdminClinicState> self(this);
    auto reading = services_.settings->get(services_.clinicId());
    const std::optional<ClinicSettings> row = co_await std::move(reading);
    if (!row)
        co_return false;
    if (self) {
        adopt(row);
        emit notice(l10n->settingsArrived(), SettingsNoticeTone::arrived);
    }
    co_return true;
}

void AdminClinicState::refuseAt(const AppLocalizations &l10n, const SettingSpec &spec, const QString &label)
{
    const QList<SettingSpec> card = cardOf(spec);
    const QString query = normalizeSearchText(searchText_);
    const bool hiddenBySection = section_ && *section_ != spec.section;
    const bool hiddenBySearch = !query.isEmpty() && !normalizeSearchText(cardSearch(l10n, card)).contains(query);
    if (hiddenBySection || hiddenBySearch) {
        section_.reset();
        searchText_.clear();
        emit searchReset();
    }
    emit changed();
    emit refusedAt(card.front().key);
    emit notice(l10n.settingsCheckBeforeSaving(label), SettingsNoticeTone::plain);
}

QCoro::Task<> AdminClinicState::checkAndSave(std::shared_ptr<const AppLocalizations> l10n)
{
    QPointer<AdminClinicState> self(this);
    auto arriving = adoptArrivedRow(l10n);
    const bool arrived = co_await std::move(arriving);
    if (arrived || !self)
        co_return;

    // chair names typed and not added are added now, through the editor's own check
    for (const SettingSpec &spec : SettingsSchema::generated()) {
        if (spec.kind != SettingKind::tags || boxes_.value(spec.key).trimmed().isEmpty())
            continue;
        const QStringList tags = tagsOf(spec.read(editing_));
        const auto [problem, text] = checkNewTag(tags, boxes_.value(spec.key));
        if (problem) {
            refuseAt(*l10n, spec, settingLabel(*l10n, spec));
            co_return;
        }
        editing_ = spec.write(editing_, tags + QStringList{text});
        boxes_[spec.key].clear();
        pendingTag_ = pendingTagText();
        emit boxesReset();
    }

    const ClinicSettings base = loadedOrDefaults();
    for (const SettingSpec &spec : SettingsSchema::generated()) {
        if (!boxes_.contains(spec.key) || spec.kind == SettingKind::tags || untouched(spec, base))
            continue;
        const QString text = boxes_.value(spec.key);
        const bool refused = spec.kind == SettingKind::integer ? !settingIntValue(spec, text).has_value()
                                                               : settingTextProblem(*l10n, spec, text).has_value();
        if (refused) {
            refuseAt(*l10n, spec, settingLabel(*l10n, spec));
            co_return;
        }
    }

    const ClinicSettings settings = compose();
    const auto problems = SettingsSchema::problems(settings, baseline_);
    for (const SettingSpec &spec : SettingsSchema::generated()) {
        const bool hasProblem =
            std::any_of(problems.begin(), problems.end(), [&spec](const auto &p) { return p.first == spec.key; });
        if (hasProblem) {
            refuseAt(*l10n, spec, settingLabel(*l10n, spec));
            co_return;
        }
    }

    if (const auto hours = SettingsSchema::dayHoursProblem(settings);
        hours && baseline_ && !sameHours(settings, *baseline_)) {
        hoursProblem_ = dayHoursProblemText(*l10n, *hours);
        const SettingSpec &start = SettingsSchema::byKey(QStringLiteral("dayStartHour"));
        refuseAt(*l10n, start, settingGroupLabel(*l10n, start.card.value_or(QString())).title);
        co_return;
    }

    // A name that differs from the stored one is checked even while booking is off: the server refuses a
    // name that another clinic holds, and the save must not be reported as done.
    const QString name = BookingLink::normalizeSlug(slugBox_);
    if (bookingOn_ && name.isEmpty()) {
        emit notice(l10n->settingsBookingNameMissing(), SettingsNoticeTone::plain);
        co_return;
    }
    const bool changedName = name != loadedSlug_.value_or(QString());
    if (!name.isEmpty() && (bookingOn_ || changedName)) {
        if (!BookingLink::isValidSlug(name)) {
            emit notice(l10n->settingsBookingNamePattern(), SettingsNoticeTone::plain);
            co_return;
        }
        if (changedName) {
            auto call = services_.slugCall;
            auto asking = slugAvailability([call, name] { return call(name); }, *services_.clock);
            const std::optional<bool> available = co_await std::move(asking);
            if (!self)
                co_return;
            if (available == false) {
                emit notice(l10n->settingsBookingNameTaken(), SettingsNoticeTone::plain);
                co_return;
            }
        }
    }

    const json::Object changes = diffClinicSettings(loaded_, settings);
    auto writing = services_.settings->save(settings, loaded_);
    const ClinicSettings saved = co_await std::move(writing);
    if (!changes.isEmpty() && services_.applyConfig)
        services_.applyConfig(saved);
    if (!self)
        co_return;
    adopt(saved);
    emit notice(l10n->settingsSaved(), SettingsNoticeTone::plain);
}

} // namespace orvik
