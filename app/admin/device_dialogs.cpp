/*
 * Builds the device editor and the activation-code dialog on the shared form dialog. For either, a
 * host spec holds the save, its stale paths and its error text, and a frame holds the translated
 * title, hint and save label; the base class gets both before the derived members exist. A save
 * turns the form's JSON body into a request and runs as a coroutine that owns its data, so it does
 * not lean on the dialog. An issued code travels back through a shared holder, which the dialog
 * reads when the save has finished.
 */
#include "admin/device_dialogs.h"

#include "admin/data/admin_errors.h"
#include "admin/data/devices_queries.h"
#include "pages/declared_dialogs.h"

#include "pages/form_view.h"

#include "kit/live_region.h"
#include "kit/overlays.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

QCoro::Task<pages::FormSaved> saveDevice(std::shared_ptr<api::DashboardApi> api, QString id,
                                         api::UpdateDeviceRequest request, state::Translator t)
{
    const api::Device saved = co_await api->devices().updateDevice(id, std::move(request));
    // On purpose the device named as the list shows it (its code, and its label when it has one)
    // rather than a plain word of saving: one device saved among several says which.
    QString name = saved.code;
    // A device with code T1 and label Bar reads "T1 · Bar"; a missing or empty label leaves just
    // "T1", with no dangling separator.
    if (saved.label && !saved.label->isEmpty())
        name += QStringLiteral(" · ") + *saved.label;
    state::TranslateOptions named;
    named.args["name"] = name.toStdString();
    co_return pages::FormSaved{std::nullopt, t(QStringLiteral("devices.saved"), named), {}};
}

// Fills the holder once the request has succeeded; if it throws, the holder stays as it was. No
// toast text is returned, since the dialog shows the code itself.
QCoro::Task<pages::FormSaved> issueCode(std::shared_ptr<api::DashboardApi> api,
                                        api::CreateActivationCodeRequest request,
                                        std::shared_ptr<std::optional<api::ActivationCode>> issued)
{
    *issued = co_await api->devices().createCode(std::move(request));
    co_return pages::FormSaved{};
}

pages::FormHostSpec dialogHost(platform::ProviderContainer &container, const char *name,
                               state::StalePaths stale, QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QString::fromLatin1(name);
    host.stale = std::move(stale);
    platform::ProviderContainer *held = &container;
    // The translator is read at the time of the failure, so the message follows a language changed
    // while the dialog was open. The container is held by address and must outlive the host.
    host.errorText = [held](const std::exception_ptr &failure) {
        return adminErrorText(failure, held->read(state::tProvider));
    };
    host.toastFallback = std::move(opener);
    return host;
}

pages::FormDialogSpec dialogFrame(const state::Translator &t, const char *title, const char *hint,
                                  const char *save, const char *saveKey)
{
    pages::FormDialogSpec frame;
    frame.title = t(QString::fromLatin1(title));
    frame.description = t(QString::fromLatin1(hint));
    frame.saveLabel = t(QString::fromLatin1(save));
    frame.saveKey = QString::fromLatin1(saveKey);
    return frame;
}

pages::FormHostSpec deviceHost(platform::ProviderContainer &container, const api::Device &device,
                               QPointer<QWidget> opener)
{
    pages::FormHostSpec host = dialogHost(container, "device-dialog", stale::devices(), opener);
    // Captures the id and the translator by value, so a save still running when the dialog closes
    // has what it needs. The success text therefore keeps the language in use when the dialog
    // opened.
    host.save = [id = device.id, t = container.read(state::tProvider)](
                    std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        // A field that is absent or not a string reads as an empty text rather than failing.
        const auto text = [&body](const char *key) {
            const boost::json::value *value = body.if_contains(key);
            return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str())
                                               : QString();
        };
        // Anything but a JSON true, including a missing field, counts as not retired.
        const boost::json::value *retired = body.if_contains("retired");
        return saveDevice(std::move(api), id,
                          deviceUpdate(text("code"), text("label"),
                                       retired && retired->is_bool() && retired->get_bool()),
                          t);
    };
    return host;
}

pages::FormHostSpec issueHost(platform::ProviderContainer &container, const QString &branchId,
                              std::shared_ptr<std::optional<api::ActivationCode>> issued,
                              QPointer<QWidget> opener)
{
    pages::FormHostSpec host
        = dialogHost(container, "issue-code-dialog", stale::activationCodes(), opener);
    host.save = [branchId, issued](std::shared_ptr<api::DashboardApi> api,
                                   boost::json::object body) {
        const auto text = [&body](const char *key) {
            const boost::json::value *value = body.if_contains(key);
            return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str())
                                               : QString();
        };
        return issueCode(std::move(api), codeRequest(branchId, text("kind"), text("label")),
                         issued);
    };
    return host;
}

} // namespace

// The base is built first, from `device` as passed in; the device is moved into m_device
// afterwards, so the constructor's body must read m_device.
DeviceDialog::DeviceDialog(platform::ProviderContainer &container, api::Device device,
                           kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, deviceForm(), deviceHost(container, device, opener),
                 dialogFrame(container.read(state::tProvider), "devices.edit", "devices.editHint",
                             "common.save", "device-save"))
    , m_device(std::move(device))
{
    load(deviceRecord(m_device));
    // Called by its qualified name to run this class's own version: virtual dispatch from the base
    // constructor could not have reached it. It also starts watching the list straight away.
    DeviceDialog::follow();
}

// A newer copy of the device refills the form until the user changes something.
void DeviceDialog::follow()
{
    // A device without a branch belongs to no branch list, so there is nothing to follow.
    if (!m_device.branchId)
        return;
    const auto list = m_watcher.watch(devicesListProvider(*m_device.branchId));
    if (const auto *devices = list.value()) {
        for (const api::Device &fresher : *devices) {
            // If the list does not hold the device, the form keeps what it has.
            if (fresher.id == m_device.id) {
                refill(deviceRecord(fresher));
                return;
            }
        }
    }
}

// Delegates so that the holder exists before the base class is built: the save inside the host
// spec needs it, and a member could not be used that early.
IssueCodeDialog::IssueCodeDialog(platform::ProviderContainer &container, const QString &branchId,
                                 kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : IssueCodeDialog(container, branchId, route, std::move(opener),
                      std::make_shared<std::optional<api::ActivationCode>>())
{}

IssueCodeDialog::IssueCodeDialog(platform::ProviderContainer &container, const QString &branchId,
                                 kit::DashOverlayRoute *route, QPointer<QWidget> opener,
                                 Issued issued)
    : FormDialog(container, route, issueCodeForm(),
                 issueHost(container, branchId, issued, std::move(opener)),
                 dialogFrame(container.read(state::tProvider), "devices.activation.issueTitle",
                             "devices.activation.issueHint", "devices.activation.issue",
                             "issue-submit"))
    , m_issued(std::move(issued))
{
    // The kind options read as the one device-kind text.
    const state::Translator t = container.read(state::tProvider);
    // The option values stay the raw kinds; deviceKindLabel supplies just the visible words.
    std::vector<kit::DashOption> kinds;
    for (const char *kind : {"pos", "kds", "waiter"})
        kinds.push_back(kit::dashOption(QString::fromLatin1(kind),
                                        deviceKindLabel(t, QString::fromLatin1(kind))));
    form()->setOptions(devicesKeys::kind, std::move(kinds));
}

// Issued: the code takes the form's place, and the one way on is done.
void IssueCodeDialog::finished(const QString &toast)
{
    (void)toast;
    // Nothing was issued, so the base class ends the dialog in its usual way.
    if (!*m_issued) {
        FormDialog::finished(toast);
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    form()->hide();
    auto *code = new QLabel(groupActivationCode((*m_issued)->code));
    code->setObjectName(QStringLiteral("issued-code"));
    // Shown literally and left to right, so neither markup detection nor a right-to-left language
    // changes how the code reads.
    code->setTextFormat(Qt::PlainText);
    code->setAlignment(Qt::AlignCenter);
    code->setLayoutDirection(Qt::LeftToRight);
    // The figures' face at the page title's size, spaced a fifth of that size apart (the fonts
    // are sized in pixels, so a point size reads as -1).
    design::VeltoTextStyle style = design::DashType::monoStrong();
    style.size = design::DashType::pageTitle().size;
    QFont font = style.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.size * 0.2);
    code->setFont(font);
    code->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 12px; padding: 16px;")
                            .arg(design::VeltoTheme::of(this).colors().border.name()));
    // Set before the announcement below, which is made with the label already in the dialog.
    code->setAccessibleName(code->text());
    column()->addWidget(code);
    kit::dashAnnounce(code);
    if (cancelButton())
        cancelButton()->hide();
    saveButton()->setLabel(t(QStringLiteral("common.done")));
    saveButton()->setObjectName(QStringLiteral("issue-done"));
    // The button no longer saves; it closes the route with true as the result. The route is held
    // by QPointer, as it may be gone by then.
    saveButton()->setAction([route = QPointer<kit::DashOverlayRoute>(route())] {
        if (route)
            route->pop(QVariant(true));
    });
}

kit::DashOverlayRoute *showDeviceDialog(QWidget *context, platform::ProviderContainer &container,
                                        const api::Device &device)
{
    // The opener may be destroyed while the dialog is open, so it is tracked by a QPointer that
    // turns null with the widget; the device is copied into the factory.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context,
                                 [&container, device, opener](kit::DashOverlayRoute *route) {
                                     return new DeviceDialog(container, device, route, opener);
                                 });
}

kit::DashOverlayRoute *showIssueCodeDialog(QWidget *context, platform::ProviderContainer &container,
                                           const QString &branchId)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context,
                                 [&container, branchId, opener](kit::DashOverlayRoute *route) {
                                     return new IssueCodeDialog(container, branchId, route, opener);
                                 });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kDeviceEditorOpens("device-dialog", "/devices", "device-edit-*");
// The dialog name matches the host's, and "issue-code" is the object name the devices page gives
// its button, so renaming either side breaks the link.
const velto::pages::DeclaredDialog kIssueCodeOpens("issue-code-dialog", "/devices", "issue-code",
                                                   "branch");

} // namespace
