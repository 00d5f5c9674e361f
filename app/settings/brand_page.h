// The page at "/settings/brand": the organisation's logo and card image uploads, its public shop
// addresses, its social links and a preview of the loyalty card in its colours, all one form page
// whose save bar sends the links.
#pragma once

#include "settings/card_face.h"
#include "settings/data/brand.h"
#include "state/forms/social_links.h"

#include "kit/uploader.h"
#include "pages/form_page.h"

#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashPageScaffold;
}

namespace velto::pages {
class FirstFrame;
} // namespace velto::pages

namespace velto::settings {

// The shop's public addresses, each with copy and open; the copied one shows a check for 2 s.
class ShopAddressCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCopiedMs = 2000;

    ShopAddressCard(platform::ProviderContainer &container, QString slug,
                    const state::Translator &t, QWidget *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &copied() const { return m_copied; }
    void copy(const QString &key, const QString &address);

private:
    void showMarks();

    platform::ProviderContainer &m_container;
    state::Translator m_t;
    std::optional<QString> m_copied;
    QTimer m_clear;
};

// The brand page's form: the social links card (its fields) and the two images, the save bar
// floating over the page. It is the page's scrolling body: the page puts its sections in
// `body()`, the cards among them.
class BrandForm : public pages::FormPage
{
public:
    BrandForm(platform::ProviderContainer &container, const api::Org &org,
              const state::Translator &t, bool editable, QWidget *parent = nullptr);

    [[nodiscard]] const QString &orgId() const { return m_orgId; }
    [[nodiscard]] bool editable() const { return m_editable; }
    // The column the page's sections stand in.
    [[nodiscard]] QVBoxLayout *body() const { return column(); }
    [[nodiscard]] QWidget *linksCard() const { return m_linksCard; }
    [[nodiscard]] kit::DashImageUploader *logo() const { return m_logo; }
    [[nodiscard]] kit::DashImageUploader *card() const { return m_card; }
    // The images' fields, for the page's sections to hold.
    [[nodiscard]] QWidget *logoField() const { return m_logoField; }
    [[nodiscard]] QWidget *cardField() const { return m_cardField; }
    // A newer record: an untouched form shows it, an edited one keeps the typing.
    void take(const api::Org &org);

protected:
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    QString m_orgId;
    boost::json::object m_stored;
    bool m_editable = true;
    QWidget *m_linksCard = nullptr;
    kit::DashImageUploader *m_logo = nullptr;
    kit::DashImageUploader *m_card = nullptr;
    QWidget *m_logoField = nullptr;
    QWidget *m_cardField = nullptr;
};

class BrandPage : public QWidget
{
public:
    explicit BrandPage(QWidget *parent = nullptr);

    [[nodiscard]] kit::DashImageUploader *logoUploader() const { return m_logo; }
    [[nodiscard]] kit::DashImageUploader *cardUploader() const { return m_card; }
    [[nodiscard]] BrandForm *form() const { return m_form; }
    [[nodiscard]] BrandCardFace *cardFace() const { return m_face; }

private:
    void update();
    void build(const state::Translator &t, const std::optional<QString> &orgId, const api::Org *org,
               bool editable);
    void apply(const api::Org *org, const state::Translator &t);
    // The image's section card: the form's uploader, or a greyed one without the record.
    QWidget *uploaderCard(bool logo, const state::Translator &t);

    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QPointer<kit::DashPageScaffold> m_scaffold;
    QVBoxLayout *m_addressBox = nullptr;
    QPointer<kit::DashImageUploader> m_logo;
    QPointer<kit::DashImageUploader> m_card;
    QPointer<BrandForm> m_form;
    QPointer<BrandCardFace> m_face;
    QPointer<ShopAddressCard> m_addresses;
    std::optional<QString> m_builtLanguage;
    std::optional<QString> m_builtOrg;
    bool m_builtSkeleton = false;
    bool m_builtRecord = false;
    std::optional<bool> m_builtEditable;
    std::optional<QString> m_builtSlug;
    // Until the page's first frame is out the skeleton holds the form's place: made before it,
    // the form held that frame back.
    pages::FirstFrame *m_frame = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
