// The page at "/settings/links": the organisation's public links page edited in five cards (its
// address, the taglines and cover, the buttons, the social links, the branches to visit) over one
// declared form on the form host, beside or above the preview of the published page.
#pragma once

#include "settings/data/links_form.h"

#include "settings/links_preview.h"

#include "pages/form_lines.h"
#include "pages/form_page.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <boost/json/object.hpp>

#include <QPointer>
#include <QWidget>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QVBoxLayout;

namespace velto::pages {
class FirstFrame;
} // namespace velto::pages

namespace velto::settings {

class StickySide;

// The editor over the page's one form (taglines, switches, social links, the buttons and the
// branches as lines) on the form host, with its save bar, leave guard and one PUT.
class LinksEditor : public pages::FormPage
{
public:
    LinksEditor(platform::ProviderContainer &container, QString orgId,
                api::LinksPageSettings settings, bool editable, QWidget *parent = nullptr);

    // Newer settings: the same ones change nothing; else the host refills what is not edited.
    void loadSettings(const api::LinksPageSettings &settings);
    // Takes over what was typed in an editor made again for a new language.
    void takeEdits(const LinksEditor &from);
    [[nodiscard]] bool editable() const { return m_editable; }

    [[nodiscard]] pages::FormLines *itemLines() const { return m_items; }
    [[nodiscard]] pages::FormLines *branchLines() const { return m_branches; }
    [[nodiscard]] QList<api::LinksPageItem> items() const;
    [[nodiscard]] std::vector<LinksBranchDraft> branches() const;
    [[nodiscard]] const QString &orgId() const { return m_orgId; }

protected:
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override;
    void stateChanged() override;

private:
    [[nodiscard]] pages::FormLinesSpec itemsSpec();
    [[nodiscard]] pages::FormLinesSpec branchesSpec();
    [[nodiscard]] QVariantMap newLink();
    // The lines and the cards under the fold, one a frame after the page's first.
    void buildLines();
    [[nodiscard]] QWidget *addressCard();
    // Makes the social fields (held back from the page's build) and shows their card.
    void showSocials();
    // Cuts what was just typed into a tagline or a link's title to its limit.
    void keepLimits(const QString &key);
    void rememberTexts();
    void showCoverHint();
    void showBranches();

    QString m_orgId;
    api::LinksPageSettings m_settings;
    // What the save patches the social links against: the settings last loaded.
    std::shared_ptr<boost::json::object> m_loadedSocial;
    state::Translator m_t;
    bool m_editable = true;
    bool m_loading = false;
    // The texts as last kept, what the next keystroke is cut against: the taglines by key, the
    // links' titles by link id and key.
    std::map<QString, QString> m_kept;
    pages::FormLines *m_items = nullptr;
    pages::FormLines *m_branches = nullptr;
    QWidget *m_branchesBox = nullptr;
    QWidget *m_socialsCard = nullptr;
    QWidget *m_visitCard = nullptr;
    QPointer<pages::FirstFrame> m_linesLater;
    int m_parts = 0;
};

class LinksPage : public QWidget
{
public:
    explicit LinksPage(QWidget *parent = nullptr);

    [[nodiscard]] LinksEditor *editor() const { return m_editor; }
    [[nodiscard]] LinksPreview *preview() const { return m_preview; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void build(const state::Translator &t, const std::optional<QString> &orgId,
               const api::LinksPageSettings *settings, bool retrying,
               const std::exception_ptr &failure);
    void arrange();

    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    // The scaffold's body column and what stands in it for the page's state (the skeleton, the
    // editor beside its preview, a refusal): a new state in the same language takes the place of
    // the last one under the same header.
    QVBoxLayout *m_bodyColumn = nullptr;
    QWidget *m_state = nullptr;
    QString m_contentLanguage;
    QBoxLayout *m_body = nullptr;
    QPointer<LinksEditor> m_editor;
    QPointer<LinksPreview> m_preview;
    // The preview's column: beside the form it follows the scroll.
    StickySide *m_side = nullptr;
    std::optional<QString> m_builtShape;
    std::optional<bool> m_builtBeside;
    bool m_readable = true;
    bool m_editable = true;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
