#include "pages/form_image.h"

#include "pages/form_view.h"
#include "pages/image_pick.h"

#include "kit/form_fields.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QCryptographicHash>

namespace velto::pages {

FormImage::FormImage(FormHost &host, platform::ProviderContainer &container,
                     const state::FormKey<QString> &key, FormImageWrites writes)
    : m_host(host)
    , m_key(key.name())
    , m_writes(std::move(writes))
{
    const state::Translator t = container.read(state::tProvider);
    // Labelled as the form's other fields are; the uploader's own line holds its hint and error.
    auto *frame = new kit::DashFormField;
    m_uploader = new kit::DashImageUploader;
    setParent(m_uploader);
    if (const state::FormField *field = host.draft().spec().field(m_key)) {
        frame->setLabel(t(field->labelKey));
        m_uploader->setAccessibleName(t(field->labelKey));
        if (!field->hintKey.isEmpty())
            m_uploader->setHint(t(field->hintKey));
    }
    frame->setInput(m_uploader, [](bool) {});
    m_uploader->setOnPick(imagePicker(container, m_uploader));
    m_uploader->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            upload(std::move(file), std::move(done));
        });
    // A removal is offered only where the form says what it sends (an organisation's logo); a
    // pick held for the save offers its own while it is held.
    if (m_writes.remove)
        offerRemoval(true);
    FormEditor editor;
    editor.widget = frame;
    editor.show = [uploader = m_uploader](const QVariant &value) {
        // A pick on its way up, or held for the save, shows its own bytes meanwhile.
        if (!uploader->uploading() && !uploader->removing() && !uploader->showsLocalBytes())
            uploader->setImageUrl(value.toString());
    };
    editor.showError = [uploader = m_uploader](const std::optional<QString> &error) {
        uploader->setError(error);
    };
    host.form()->setEditor(m_key, std::move(editor));
    m_uploader->setObjectName(frame->objectName() + QStringLiteral("-uploader"));
}

void FormImage::upload(kit::DashPickedFile file,
                       std::function<void(std::optional<QString>, std::exception_ptr)> done)
{
    if (!m_writes.upload) {
        // Held until the save sends it.
        m_picked = std::move(file);
        done(std::nullopt, nullptr);
        offerRemoval(true);
        return;
    }
    FieldWrite write = m_writes.upload(file);
    write.field = m_key;
    // A failure's words are the host's, under the field once this has run.
    write.done = [this, done](const std::exception_ptr &failure) {
        done(failure ? std::nullopt : std::optional(m_host.draft().value(m_key).toString()),
             failure);
    };
    // One of the image's writes runs: the control keeps showing what the service holds.
    if (!m_host.writeField(std::move(write)))
        done(m_host.draft().value(m_key).toString(), nullptr);
}

void FormImage::remove(std::function<void(std::exception_ptr)> done)
{
    if (!m_writes.remove) {
        m_picked.reset();
        done(nullptr);
        // Nothing is held to remove now; the routine running this call is not dropped under it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_picked)
                    offerRemoval(false);
            },
            Qt::QueuedConnection);
        return;
    }
    FieldWrite write = m_writes.remove();
    write.field = m_key;
    write.value = QString();
    write.done = [this, done](const std::exception_ptr &failure) {
        done(failure);
        if (!failure)
            m_uploader->setImageUrl(QString());
    };
    if (!m_host.writeField(std::move(write))) {
        const QString held = m_host.draft().value(m_key).toString();
        done(nullptr);
        m_uploader->setImageUrl(held);
    }
}

void FormImage::offerRemoval(bool offered)
{
    if (!offered) {
        m_uploader->setOnRemove({});
        return;
    }
    m_uploader->setOnRemove(
        [this](std::function<void(std::exception_ptr)> done) { remove(std::move(done)); });
}

boost::json::object pickedFileSent(const kit::DashPickedFile &file)
{
    boost::json::object sent;
    sent["file"] = file.name.toStdString();
    sent["type"] = file.mimeType.toStdString();
    sent["sha256"]
        = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex().toStdString();
    return sent;
}

} // namespace velto::pages
