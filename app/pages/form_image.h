// The editor of a declared image field (`state::imageField`) on the form host: the kit's uploader
// ("<prefix>-<key>-uploader") under the field's label, hinted by the declaration, picking through
// the app's file gateway. A host that saves the image the moment it is picked or removed (an
// organisation's logo) gives both as field writes (`FormHost::writeField`): the host sends each
// under its own key, a second press sends nothing while one runs, and a failure stands under the
// uploader with the image the service holds; without a removal write no removal is offered. A
// host that sends the image with its save gives none and reads `picked()` when it saves; its
// removal, offered while a pick is held, drops the pick.
//
//     FormImageWrites writes;
//     writes.upload = [id](const kit::DashPickedFile &file) { return logoUpload(id, file); };
//     writes.remove = [id] { return logoRemoval(id); };
//     m_logo = new pages::FormImage(*this, container, orgKeys::logo, std::move(writes));
#pragma once

#include "pages/form_host.h"

#include "kit/uploader.h"
#include "state/forms/form_key.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velto::pages {

struct FormImageWrites
{
    std::function<FieldWrite(const kit::DashPickedFile &file)> upload;
    std::function<FieldWrite()> remove;
};

// Lives as long as its uploader, which the host's form holds.
class FormImage : public QObject
{
public:
    FormImage(FormHost &host, platform::ProviderContainer &container,
              const state::FormKey<QString> &key, FormImageWrites writes = {});

    [[nodiscard]] kit::DashImageUploader *uploader() const { return m_uploader; }
    // The file picked and held for the save; none when the writes send it at once, or after a
    // removal.
    [[nodiscard]] const std::optional<kit::DashPickedFile> &picked() const { return m_picked; }

private:
    void upload(kit::DashPickedFile file,
                std::function<void(std::optional<QString>, std::exception_ptr)> done);
    void remove(std::function<void(std::exception_ptr)> done);
    void offerRemoval(bool offered);

    FormHost &m_host;
    QString m_key;
    FormImageWrites m_writes;
    kit::DashImageUploader *m_uploader = nullptr;
    std::optional<kit::DashPickedFile> m_picked;
};

// What an image field's write sends for a picked file: its name, type and a digest of its bytes,
// so that a retry of the same file keeps the write's key and another file takes a new one.
[[nodiscard]] boost::json::object pickedFileSent(const kit::DashPickedFile &file);

} // namespace velto::pages
