#include "presentation/features/settings/bloc/admin_clinic_cubit.h"

#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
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
#include "presentation/features/settings/rules/admin_clinic_rules.h"
#include "presentation/features/settings/rules/brand_rules.h"
#include "presentation/features/settings/rules/setting_rules.h"
#include "presentation/features/settings/rules/setting_texts.h"
#include "presentation/features/settings/rules/settings_entries.h"

namespace orvik {

namespace {

bool hasTextBox(SettingKind kind)
{
    return kind == SettingKind::text || kind == SettingKind::multilineText || kind == SettingKind::integer
        || kind == SettingKind::tags;
}

bool sameOptional(const std::optional<ClinicSettings> &a, const std::optional<ClinicSettings> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameSettings(*a, *b);
}

bool sameProviders(const QList<Provider> &a, const QList<Provider> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameProvider(a.at(i), b.at(i)))
            return false;
    return true;
}

QMap<QString, QString> &coloursOf(AdminClinicState &state, StatusColourMap which)
{
    switch (which) {
    case StatusColourMap::tooth: return state.toothColours;
    case StatusColourMap::visit: return state.visitColours;
    case StatusColourMap::confirmation: return state.confirmationColours;
    }
    return state.toothColours;
}

} // namespace

bool DeviceChoices::operator==(const DeviceChoices &other) const
{
    return alertsEnabled == other.alertsEnabled && alertKindsOn == other.alertKindsOn
        && checklistShown == other.checklistShown && language == other.language
        && display.themeMode == other.display.themeMode && display.textScale == other.display.textScale
        && display.glassEnabled == other.display.glassEnabled;
}

const QMap<QString, QString> &AdminClinicState::colours(StatusColourMap which) const
{
    return coloursOf(const_cast<AdminClinicState &>(*this), which);
}

bool AdminClinicState::operator==(const AdminClinicState &o) const
{
    return clinicId == o.clinicId && loading == o.loading && loadError == o.loadError && saving == o.saving
        && canEdit == o.canEdit && sameOptional(loaded, o.loaded) && sameSettings(editing, o.editing)
        && sameOptional(baseline, o.baseline) && boxes == o.boxes && slugText == o.slugText
        && bookingOn == o.bookingOn && loadedSlug == o.loadedSlug && toothColours == o.toothColours
        && visitColours == o.visitColours && confirmationColours == o.confirmationColours
        && brandColour == o.brandColour && defaultLanguage == o.defaultLanguage && logo == o.logo
        && logoUploading == o.logoUploading && sameProviders(providers, o.providers)
        && defaultProvider == o.defaultProvider && hoursProblem == o.hoursProblem && searchText == o.searchText
        && section == o.section && pendingTag == o.pendingTag && device == o.device;
}

AdminClinicCubit::AdminClinicCubit(AdminClinicActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions))
{
    state_.clinicId = actions_.clinicId ? actions_.clinicId() : QString();
    state_.editing = settingsDefaults(state_);
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (hasTextBox(spec.kind))
            state_.boxes.insert(spec.key, QString());
    state_.device = readDevice();
}

void AdminClinicCubit::emitState(AdminClinicState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

DeviceChoices AdminClinicCubit::readDevice() const
{
    DeviceChoices device;
    device.alertsEnabled = actions_.alertsEnabled && actions_.alertsEnabled();
    for (AlertKind kind : allAlertKinds)
        if (!actions_.alertKindOn || actions_.alertKindOn(kind))
            device.alertKindsOn << kind;
    device.checklistShown = !actions_.checklistShown || actions_.checklistShown();
    device.language = actions_.language ? actions_.language() : QString();
    device.display = actions_.display ? actions_.display() : DisplaySettings{};
    return device;
}

void AdminClinicCubit::refreshDevice()
{
    AdminClinicState next = state_;
    next.device = readDevice();
    emitState(std::move(next));
}

void AdminClinicCubit::refreshRights()
{
    if (state_.saving)
        return;
    AdminClinicState next = state_;
    next.canEdit = actions_.canEdit && actions_.canEdit();
    emitState(std::move(next));
}

QCoro::Task<> AdminClinicCubit::load()
{
    QPointer<AdminClinicCubit> self(this);
    {
        AdminClinicState next = state_;
        next.loading = true;
        next.loadError = nullptr;
        next.canEdit = actions_.canEdit && actions_.canEdit();
        emitState(std::move(next));
    }
    std::optional<ClinicSettings> row;
    QList<Provider> active;
    std::optional<QString> provider;
    try {
        auto reading = actions_.settings->get(state_.clinicId);
        row = co_await std::move(reading);
        if (!self)
            co_return;
        auto listing = actions_.providers->getProviders(true);
        active = co_await std::move(listing);
        if (!self)
            co_return;
        provider = actions_.defaultProviderId ? actions_.defaultProviderId() : std::nullopt;
    } catch (...) {
        if (!self)
            co_return;
        AdminClinicState next = state_;
        next.loadError = std::current_exception();
        next.loading = false;
        emitState(std::move(next));
        co_return;
    }
    AdminClinicState next = state_;
    next.providers = active;
    next.defaultProvider.reset();
    if (provider)
        for (const Provider &p : next.providers)
            if (p.id == *provider)
                next.defaultProvider = provider;
    next.device = readDevice();
    state_ = std::move(next);
    adopt(row);
    next = state_;
    next.loading = false;
    emitState(std::move(next));
}

void AdminClinicCubit::adopt(const std::optional<ClinicSettings> &row)
{
    AdminClinicState next = state_;
    next.loaded = row;
    if (row) {
        next.editing = *row;
    } else {
        next.editing = settingsDefaults(next);
        next.editing.operatories = actions_.configuredChairs ? actions_.configuredChairs() : QStringList();
    }
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (next.boxes.contains(spec.key) && spec.kind != SettingKind::tags)
            next.boxes[spec.key] = generatedText(spec, next.editing);
    next.bookingOn = row && row->publicBookingEnabled;
    next.loadedSlug = row ? row->publicBookingSlug : std::nullopt;
    next.slugText = next.loadedSlug.value_or(QString());
    next.toothColours = row ? row->toothStatusColors : QMap<QString, QString>();
    next.visitColours = row ? row->visitStatusColors : QMap<QString, QString>();
    next.confirmationColours = row ? row->confirmationStatusColors : QMap<QString, QString>();
    next.brandColour = row ? row->brandColor.value_or(QString()) : QString();
    next.defaultLanguage = row ? row->defaultLocale.value_or(QString()) : QString();
    next.logo = row ? row->documentLogoUrl.value_or(row->logoUrl.value_or(QString())) : QString();
    next.hoursProblem.reset();
    next.baseline = composeSettings(next);
    next.pendingTag = pendingTagText(next);
    // the fields take the texts before they render the rest
    state_ = next;
    emit boxesReset();
    emit stateChanged();
}

void AdminClinicCubit::setBoxText(const QString &key, const QString &text)
{
    if (!state_.boxes.contains(key) || state_.boxes.value(key) == text)
        return;
    AdminClinicState next = state_;
    next.boxes[key] = text;
    const SettingSpec &spec = SettingsSchema::byKey(key);
    if (spec.kind == SettingKind::tags) {
        next.pendingTag = pendingTagText(next);
    } else if (spec.kind == SettingKind::integer) {
        if (const auto value = settingIntValue(spec, text))
            next.editing = spec.write(next.editing, QVariant::fromValue(*value));
    } else {
        next.editing = spec.write(next.editing, text);
    }
    emitState(std::move(next));
}

void AdminClinicCubit::setValue(const QString &key, const QVariant &value)
{
    const SettingSpec &spec = SettingsSchema::byKey(key);
    AdminClinicState next = state_;
    next.editing = spec.write(next.editing, value);
    if (spec.kind == SettingKind::hour)
        next.hoursProblem.reset();
    emitState(std::move(next));
}

void AdminClinicCubit::setStatusColour(StatusColourMap which, const QString &code, const std::optional<QString> &colour)
{
    AdminClinicState next = state_;
    if (colour)
        coloursOf(next, which).insert(code, *colour);
    else
        coloursOf(next, which).remove(code);
    emitState(std::move(next));
}

void AdminClinicCubit::resetStatusColours(StatusColourMap which)
{
    AdminClinicState next = state_;
    coloursOf(next, which).clear();
    emitState(std::move(next));
}

void AdminClinicCubit::setBrandColour(const QString &text)
{
    AdminClinicState next = state_;
    next.brandColour = text;
    emitState(std::move(next));
}

void AdminClinicCubit::setDefaultLanguage(const QString &code)
{
    AdminClinicState next = state_;
    next.defaultLanguage = code;
    emitState(std::move(next));
}

void AdminClinicCubit::setLogo(const QString &address)
{
    AdminClinicState next = state_;
    next.logo = address;
    emitState(std::move(next));
}

void AdminClinicCubit::setBookingOn(bool on)
{
    AdminClinicState next = state_;
    next.bookingOn = on;
    emitState(std::move(next));
}

void AdminClinicCubit::setSlugText(const QString &text)
{
    AdminClinicState next = state_;
    next.slugText = text;
    emitState(std::move(next));
}

void AdminClinicCubit::setSearchText(const QString &text)
{
    AdminClinicState next = state_;
    next.searchText = text;
    emitState(std::move(next));
}

void AdminClinicCubit::setSection(std::optional<SettingSection> section)
{
    AdminClinicState next = state_;
    next.section = section;
    emitState(std::move(next));
}

QCoro::Task<> AdminClinicCubit::setDefaultProvider(std::optional<QString> id)
{
    QPointer<AdminClinicCubit> self(this);
    auto writing = actions_.setDefaultProviderId(id);
    co_await std::move(writing);
    if (!self)
        co_return;
    AdminClinicState next = state_;
    next.defaultProvider = id;
    emitState(std::move(next));
}

QCoro::Task<> AdminClinicCubit::pickLogo(QObject *pickerContext, std::shared_ptr<const AppLocalizations> l10n)
{
    if (state_.logoUploading || !actions_.picker || !actions_.uploadImage)
        co_return;
    QPointer<AdminClinicCubit> self(this);
    const auto picker = actions_.picker;
    const auto upload = actions_.uploadImage;
    bool failed = false;
    try {
        auto picking = picker->pick(pickerContext, PictureRequest{512, 90});
        const std::optional<PickedPicture> picked = co_await std::move(picking);
        if (!self || !picked)
            co_return;
        AdminClinicState uploading = state_;
        uploading.logoUploading = true;
        emitState(std::move(uploading));
        // the stored name and type follow what the bytes are, not what the file was called
        const std::optional<QString> extension = logoExtensionFor(picked->bytes);
        if (!extension)
            throw AppException(QStringLiteral("the picked file is no picture"));
        auto sending = upload(picked->bytes, *extension);
        const QString address = co_await std::move(sending);
        if (!self)
            co_return;
        AdminClinicState next = state_;
        next.logo = address;
        next.logoUploading = false;
        emitState(std::move(next));
    } catch (...) {
        failed = true;
    }
    if (!failed || !self)
        co_return;
    AdminClinicState next = state_;
    next.logoUploading = false;
    emitState(std::move(next));
    emit notice(l10n->brandLogoUploadFailed(), SettingsNoticeTone::plain);
}

QCoro::Task<std::optional<bool>> AdminClinicCubit::slugAvailability(std::function<QCoro::Task<QJsonValue>()> call,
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

QCoro::Task<> AdminClinicCubit::save(std::shared_ptr<const AppLocalizations> l10n)
{
    if (state_.saving)
        co_return;
    QPointer<AdminClinicCubit> self(this);
    {
        AdminClinicState next = state_;
        next.saving = true;
        emitState(std::move(next));
    }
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
    AdminClinicState next = state_;
    next.saving = false;
    emitState(std::move(next));
}

QCoro::Task<bool> AdminClinicCubit::adoptArrivedRow(std::shared_ptr<const AppLocalizations> l10n)
{
    if (state_.loaded)
        co_return false;
    QPointer<AdminClinicCubit> self(this);
    auto reading = actions_.settings->get(state_.clinicId);
    const std::optional<ClinicSettings> row = co_await std::move(reading);
    if (!row)
        co_return false;
    if (self) {
        adopt(row);
        emit notice(l10n->settingsArrived(), SettingsNoticeTone::arrived);
    }
    co_return true;
}

void AdminClinicCubit::refuseAt(const AppLocalizations &l10n, const SettingSpec &spec, const QString &label)
{
    const QList<SettingSpec> card = cardOf(spec);
    const QString query = normalizeSearchText(state_.searchText);
    const bool hiddenBySection = state_.section && *state_.section != spec.section;
    const bool hiddenBySearch = !query.isEmpty() && !normalizeSearchText(cardSearch(l10n, card)).contains(query);
    if (hiddenBySection || hiddenBySearch) {
        AdminClinicState next = state_;
        next.section.reset();
        next.searchText.clear();
        emitState(std::move(next));
        emit searchReset();
    }
    emit refusedAt(card.front().key);
    emit notice(l10n.settingsCheckBeforeSaving(label), SettingsNoticeTone::plain);
}

QCoro::Task<> AdminClinicCubit::checkAndSave(std::shared_ptr<const AppLocalizations> l10n)
{
    QPointer<AdminClinicCubit> self(this);
    auto arriving = adoptArrivedRow(l10n);
    const bool arrived = co_await std::move(arriving);
    if (arrived || !self)
        co_return;

    // chair names typed and not added are added now, through the editor's own check
    for (const SettingSpec &spec : SettingsSchema::generated()) {
        if (spec.kind != SettingKind::tags || state_.boxes.value(spec.key).trimmed().isEmpty())
            continue;
        const QStringList tags = spec.read(state_.editing).toStringList();
        const auto [problem, text] = checkNewTag(tags, state_.boxes.value(spec.key));
        if (problem) {
            refuseAt(*l10n, spec, settingLabel(*l10n, spec));
            co_return;
        }
        AdminClinicState next = state_;
        next.editing = spec.write(next.editing, tags + QStringList{text});
        next.boxes[spec.key].clear();
        next.pendingTag = pendingTagText(next);
        state_ = next;
        emit boxesReset();
        emit stateChanged();
    }

    const ClinicSettings base = loadedOrDefaults(state_);
    for (const SettingSpec &spec : SettingsSchema::generated()) {
        if (!state_.boxes.contains(spec.key) || spec.kind == SettingKind::tags || untouched(state_, spec, base))
            continue;
        const QString text = state_.boxes.value(spec.key);
        const bool refused = spec.kind == SettingKind::integer ? !settingIntValue(spec, text).has_value()
                                                               : settingTextProblem(*l10n, spec, text).has_value();
        if (refused) {
            refuseAt(*l10n, spec, settingLabel(*l10n, spec));
            co_return;
        }
    }

    const ClinicSettings settings = composeSettings(state_);
    const auto problems = SettingsSchema::problems(settings, state_.baseline);
    for (const SettingSpec &spec : SettingsSchema::generated()) {
        const bool hasProblem =
            std::any_of(problems.begin(), problems.end(), [&spec](const auto &p) { return p.first == spec.key; });
        if (hasProblem) {
            refuseAt(*l10n, spec, settingLabel(*l10n, spec));
            co_return;
        }
    }

    if (const auto hours = SettingsSchema::dayHoursProblem(settings);
        hours && state_.baseline && !sameHours(settings, *state_.baseline)) {
        AdminClinicState next = state_;
        next.hoursProblem = dayHoursProblemText(*l10n, *hours);
        emitState(std::move(next));
        const SettingSpec &start = SettingsSchema::byKey(QStringLiteral("dayStartHour"));
        refuseAt(*l10n, start, settingGroupLabel(*l10n, start.card.value_or(QString())).title);
        co_return;
    }

    // A name that differs from the stored one is checked even while booking is off: the server refuses a
    // name that another clinic holds, and the save must not be reported as done.
    const QString name = BookingLink::normalizeSlug(state_.slugText);
    if (state_.bookingOn && name.isEmpty()) {
        emit notice(l10n->settingsBookingNameMissing(), SettingsNoticeTone::plain);
        co_return;
    }
    const bool changedName = name != state_.loadedSlug.value_or(QString());
    if (!name.isEmpty() && (state_.bookingOn || changedName)) {
        if (!BookingLink::isValidSlug(name)) {
            emit notice(l10n->settingsBookingNamePattern(), SettingsNoticeTone::plain);
            co_return;
        }
        if (changedName) {
            auto call = actions_.slugCall;
            auto asking = slugAvailability([call, name] { return call(name); }, *actions_.clock);
            const std::optional<bool> available = co_await std::move(asking);
            if (!self)
                co_return;
            if (available == false) {
                emit notice(l10n->settingsBookingNameTaken(), SettingsNoticeTone::plain);
                co_return;
            }
        }
    }

    const json::Object changes = diffClinicSettings(state_.loaded, settings);
    const auto store = actions_.settings;
    const auto apply = actions_.applyConfig;
    auto writing = store->save(settings, state_.loaded);
    const ClinicSettings saved = co_await std::move(writing);
    if (!changes.isEmpty() && apply)
        apply(saved);
    if (!self)
        co_return;
    adopt(saved);
    emit notice(l10n->settingsSaved(), SettingsNoticeTone::plain);
}

QCoro::Task<> AdminClinicCubit::writeDevice(QPointer<AdminClinicCubit> self, QCoro::Task<> writing)
{
    co_await std::move(writing);
    if (self)
        self->refreshDevice();
}

QCoro::Task<> AdminClinicCubit::setAlertsEnabled(bool on)
{
    if (!actions_.setAlertsEnabled)
        co_return;
    auto writing = writeDevice(QPointer<AdminClinicCubit>(this), actions_.setAlertsEnabled(on));
    co_await std::move(writing);
}

QCoro::Task<> AdminClinicCubit::setAlertKindOn(AlertKind kind, bool on)
{
    if (!actions_.setAlertKindOn)
        co_return;
    auto writing = writeDevice(QPointer<AdminClinicCubit>(this), actions_.setAlertKindOn(kind, on));
    co_await std::move(writing);
}

void AdminClinicCubit::setChecklistShown(bool shown)
{
    if (actions_.setChecklistShown)
        actions_.setChecklistShown(shown);
    refreshDevice();
}

QCoro::Task<> AdminClinicCubit::chooseLanguage(QString code)
{
    if (!actions_.setLanguage)
        co_return;
    auto writing = writeDevice(QPointer<AdminClinicCubit>(this), actions_.setLanguage(code));
    co_await std::move(writing);
}

QCoro::Task<> AdminClinicCubit::chooseThemeMode(ThemeMode mode)
{
    if (!actions_.setThemeMode)
        co_return;
    auto writing = writeDevice(QPointer<AdminClinicCubit>(this), actions_.setThemeMode(mode));
    co_await std::move(writing);
}

QCoro::Task<> AdminClinicCubit::chooseTextScale(double scale)
{
    if (!actions_.setTextScale)
        co_return;
    auto writing = writeDevice(QPointer<AdminClinicCubit>(this), actions_.setTextScale(scale));
    co_await std::move(writing);
}

QCoro::Task<> AdminClinicCubit::setReduceTransparency(bool reduce)
{
    if (!actions_.setGlassEnabled)
        co_return;
    auto writing = writeDevice(QPointer<AdminClinicCubit>(this), actions_.setGlassEnabled(!reduce));
    co_await std::move(writing);
}

} // namespace orvik
