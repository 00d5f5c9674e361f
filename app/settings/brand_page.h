// The page at "/settings/brand": the organisation's logo and card image uploads, its public shop
// addresses, its social links (a declared form with the save bar) and a preview of the loyalty
// card in its colours.
#pragma once

#include "settings/card_face.h"
#include "settings/data/brand.h"
#include "state/forms/social_links.h"

#include "kit/save_bar.h"
#include "kit/uploader.h"

#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::pages {
class FormView;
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

// The social links of the organisation over the declared form; the save bar floats over `host`.
class BrandLinksCard : public QWidget
{
public:
    BrandLinksCard(platform::ProviderContainer &container, const api::Org &org,
                   const state::Translator &t, QWidget *host, QWidget *parent = nullptr);
    ~BrandLinksCard() override;

    // A newer record: an untouched form shows it, an edited one keeps the typing.
    void load(const api::Org &org);
    // A card made again for a new language takes over what was typed in the one it replaces.
    void takeEdits(const BrandLinksCard &from);
    void save();
    // Without the right to change the organisation's settings the links show, unchangeable.
    void setEditable(bool editable);
    [[nodiscard]] bool editable() const { return m_editable; }
    [[nodiscard]] state::FormDraft &draft() { return m_draft; }
    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_bar; }

private:
    void refreshBar();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    boost::json::object m_stored;
    state::Translator m_t;
    state::FormDraft m_draft;
    pages::FormView *m_form = nullptr;
    QPointer<kit::DashSaveBar> m_bar;
    bool m_editable = true;
};

class BrandPage : public QWidget
{
public:
    explicit BrandPage(QWidget *parent = nullptr);

    [[nodiscard]] kit::DashImageUploader *logoUploader() const { return m_logo; }
    [[nodiscard]] kit::DashImageUploader *cardUploader() const { return m_card; }
    [[nodiscard]] BrandLinksCard *linksCard() const { return m_links; }
    [[nodiscard]] BrandCardFace *cardFace() const { return m_face; }

private:
    void update();
    void build(const state::Translator &t, const std::optional<QString> &orgId, const api::Org *org,
               bool editable);
    void apply(const api::Org *org, const state::Translator &t);
    QWidget *uploaderCard(const QString &field, const std::optional<QString> &orgId,
                          const state::Translator &t, bool editable);

    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_addressBox = nullptr;
    QVBoxLayout *m_linksBox = nullptr;
    QPointer<kit::DashImageUploader> m_logo;
    QPointer<kit::DashImageUploader> m_card;
    QPointer<BrandLinksCard> m_links;
    QPointer<BrandCardFace> m_face;
    QPointer<ShopAddressCard> m_addresses;
    std::optional<QString> m_builtLanguage;
    std::optional<QString> m_builtOrg;
    bool m_builtSkeleton = false;
    std::optional<bool> m_builtEditable;
    std::optional<QString> m_builtSlug;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
