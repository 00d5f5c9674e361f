// The page at "/settings/links": the organisation's public links page edited in five cards (its
// address, the taglines and cover, the buttons, the social links, the branches to visit) over one
// declared form and the save bar, beside or above the preview of the published page.
#pragma once

#include "settings/data/links.h"

#include "settings/links_preview.h"

#include "kit/save_bar.h"

#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <map>
#include <optional>
#include <vector>

class QBoxLayout;
class QVBoxLayout;

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::settings {

// The taglines, the two switches and the social links; the buttons and branches are the page's
// own lists.
[[nodiscard]] state::FormSpec linksPageForm();

class LinksEditor : public QWidget
{
public:
    LinksEditor(platform::ProviderContainer &container, QString orgId,
                api::LinksPageSettings settings, const state::Translator &t, QWidget *host,
                QWidget *parent = nullptr);
    ~LinksEditor() override;

    // Newer settings: the same ones change nothing; with unsaved edits only the buttons follow
    // (when they changed); otherwise everything is seeded again.
    void load(const api::LinksPageSettings &settings);
    // Takes over what was typed in an editor made again for a new language.
    void takeEdits(const LinksEditor &from);
    void save();
    void discard();
    // Without the right to change the organisation's settings nothing here can change.
    void setEditable(bool editable);
    [[nodiscard]] bool editable() const { return m_editable; }
    // The end of a save: its failure, or none, and the edit count when it was sent.
    void saveEnded(const std::exception_ptr &failure, int version);

    void addLink();
    void moveItem(int index, int delta);
    void removeItem(int index);
    void patchItem(int index, api::LinksPageItem item);
    void setBranch(int index, LinksBranchDraft branch);

    [[nodiscard]] bool dirty() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] state::FormDraft &draft() { return m_draft; }
    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_bar; }
    [[nodiscard]] const QList<api::LinksPageItem> &items() const { return m_items; }
    [[nodiscard]] const std::vector<LinksBranchDraft> &branches() const { return m_branches; }
    [[nodiscard]] const QString &orgId() const { return m_orgId; }

private:
    void seedLists(const api::LinksPageSettings &settings);
    void edited();
    void refreshBar();
    void buildItems();
    void buildBranches();
    [[nodiscard]] QWidget *itemRow(int index);
    [[nodiscard]] QWidget *branchRow(int index);
    [[nodiscard]] QWidget *addressCard();

    void formChanged(const QString &key);

    platform::ProviderContainer &m_container;
    QString m_orgId;
    // Each tagline as last kept, what the next keystroke is cut against.
    std::map<QString, QString> m_taglines;
    api::LinksPageSettings m_settings;
    state::Translator m_t;
    state::FormDraft m_draft;
    pages::FormView *m_form = nullptr;
    QPointer<kit::DashSaveBar> m_bar;
    QList<api::LinksPageItem> m_items;
    std::vector<LinksBranchDraft> m_branches;
    bool m_listsDirty = false;
    bool m_saving = false;
    bool m_showRules = false;
    bool m_editable = true;
    int m_editVersion = 0;
    QVBoxLayout *m_itemsBox = nullptr;
    QVBoxLayout *m_branchesBox = nullptr;
    QWidget *m_branchesFrame = nullptr;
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
    QBoxLayout *m_body = nullptr;
    QPointer<LinksEditor> m_editor;
    QPointer<LinksPreview> m_preview;
    std::optional<QString> m_builtShape;
    std::optional<bool> m_builtBeside;
    bool m_readable = true;
    bool m_editable = true;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
