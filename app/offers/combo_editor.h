// The combo editor ("/menu/combos/:comboId", "new" for a new combo): names, price, category,
// descriptions, active switch, picture, sale windows and the slots on the combo's declared form;
// links to branch prices and channels; beside them the live price check. The form is a form page
// (ComboForm) in the sections' column, so the host's save bar floats over that column; the editor
// around it holds the header, the columns and the loading and failure states.
#pragma once

#include "offers/data/combo_draft.h"
#include "offers/data/menu_options.h"

#include "kit/page.h"
#include "kit/uploader.h"
#include "pages/form_page.h"
#include "platform/async_value.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::pages {
class FirstFrame;
class FormLines;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashImageUploader;
class DashPageScaffold;
} // namespace velto::kit

namespace velto::offers {

class ComboPriceCheck;

// The combo's form on the form host: the general fields beside the picture, the slots, the sale
// windows and the links. A picked picture waits beside the form for the next save, which sends
// it after the combo; a newer record refills what the user has not typed.
class ComboForm : public pages::FormPage
{
public:
    static constexpr int kImageBreak = 640;

    ComboForm(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator, QString comboId,
              std::shared_ptr<const MenuOptions> menu, bool canEdit, QWidget *parent = nullptr);

    // The record the form edits, the first or a newer one.
    void take(const api::Combo &combo);
    // What was typed, and the picture picked, in the form made before this one (another
    // language's, other rights).
    void takeEdits(const ComboForm &from);
    // The menu the slots read changed: the choices and the size lines follow it.
    void menuChanged();
    // A picked picture waiting for the next save; none drops it.
    void setPendingImage(std::optional<kit::DashPickedFile> file);
    // Follows the choices the menu, the branches and the language give the fields.
    void refreshEditors();
    void refreshPriceCheck();
    // The price check under the sections (narrow) or for the editor to place beside them.
    void holdPriceCheck(bool inSections);
    // Told whenever a value or the saving state changed (the editor's header follows).
    void setOnShown(std::function<void()> shown) { m_onShown = std::move(shown); }

    [[nodiscard]] bool isNew() const { return m_comboId == QLatin1String("new"); }
    [[nodiscard]] bool canEdit() const { return m_canEdit; }
    [[nodiscard]] const std::optional<api::Combo> &record() const { return m_record; }
    // The slots as the form holds them.
    [[nodiscard]] ComboDraft slotsDraft() const;
    [[nodiscard]] const std::optional<kit::DashPickedFile> &pendingImage() const
    {
        return m_pendingImage;
    }
    [[nodiscard]] const std::optional<boost::json::object> &economicsBody() const
    {
        return m_econBody;
    }
    [[nodiscard]] QString title() const;
    // The slots' and the windows' lines; none until made, after the form's first frame.
    [[nodiscard]] pages::FormLines *slotLines() const { return m_slotLines; }
    [[nodiscard]] pages::FormLines *windowLines() const { return m_windowLines; }
    [[nodiscard]] ComboPriceCheck *priceCheck() const { return m_priceCheck; }
    [[nodiscard]] kit::DashImageUploader *uploader() const { return m_uploader; }
    [[nodiscard]] bool imageBeside() const { return m_imageBeside; }

protected:
    void changed(const QString &key) override;
    void stateChanged() override;
    [[nodiscard]] bool editsToLose() const override;
    void discarded() override;
    void reveal(const QString &key) override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void finished(const QString &toast) override;

private:
    [[nodiscard]] QWidget *buildGeneral();
    // The slots' and the windows' lines once the form's first frame is out: the lines' frames in
    // one run, their rows a few a run after.
    void buildLines();
    [[nodiscard]] QWidget *linesBox();
    [[nodiscard]] QWidget *buildLinks();
    void buildUploader();
    void fillSizeLines();
    void markRefusals();
    [[nodiscard]] QString currentPath() const;

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_comboId;
    std::shared_ptr<const MenuOptions> m_menu;
    bool m_canEdit = false;
    std::optional<api::Combo> m_record;
    std::optional<kit::DashPickedFile> m_pendingImage;
    int m_imageTick = 0;
    std::optional<boost::json::object> m_econBody;
    QTimer *m_econTimer = nullptr;
    std::function<void()> m_onShown;
    QString m_categorySignature;
    bool m_imageBeside = false;

    QWidget *m_imageBox = nullptr;
    kit::DashImageUploader *m_uploader = nullptr;
    pages::FormLines *m_slotLines = nullptr;
    QWidget *m_slotsBox = nullptr;
    pages::FormLines *m_windowLines = nullptr;
    QWidget *m_windowsBox = nullptr;
    ComboPriceCheck *m_priceCheck = nullptr;
    pages::FirstFrame *m_linesLater = nullptr;
};

class ComboEditor : public QWidget
{
public:
    static constexpr int kWideBreak = 1024;

    ComboEditor(platform::ProviderContainer &container,
                std::shared_ptr<platform::widgets::PageNavigator> navigator, QString comboId,
                QWidget *parent = nullptr);
    ~ComboEditor() override;

    void remove();
    void goBack();
    // Deleted: the edits are dropped and the page goes back without asking.
    void deleted();

    [[nodiscard]] bool isNew() const;
    [[nodiscard]] bool canEdit() const { return m_canEdit; }
    // The form; none while the combo loads or failed to.
    [[nodiscard]] ComboForm *comboForm() const { return m_form; }
    [[nodiscard]] kit::DashButton *deleteButton() const { return m_delete; }
    [[nodiscard]] QWidget *pills() const { return m_pills; }
    [[nodiscard]] QString title() const;
    // Whether the price check stands beside the sections.
    [[nodiscard]] bool wide() const { return m_wide; }

private:
    void apply();
    // Answers whether it made the form (for other words or rights).
    bool buildForm();
    [[nodiscard]] kit::DashPageHeaderSpec formHeader();
    [[nodiscard]] QWidget *buildColumns();
    void buildSkeleton();
    void buildLoadError(std::exception_ptr error, bool retrying);
    void setFrame(QWidget *frame);
    void refreshHeader();
    // Places the price check for the width the editor was given last (a rebuilt form holds it in
    // neither column yet).
    void arrange(bool rebuilt = false);
    [[nodiscard]] QString backPath() const;
    // Answers whether the menu changed.
    bool takeMenu(const MenuOptions &options);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_comboId;

    // The menu the slots' lines read, and what it held last.
    std::shared_ptr<MenuOptions> m_menu;
    QString m_menuSignature;
    platform::AsyncValue<api::Combo> m_loaded;
    bool m_canEdit = false;

    QVBoxLayout *m_layout = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QPointer<QWidget> m_frame;
    QString m_frameSignature;
    kit::DashPageScaffold *m_scaffold = nullptr;
    QPointer<ComboForm> m_form;
    QWidget *m_pills = nullptr;
    // What the pills say, to make them again only when that changed.
    QString m_pillsSignature;
    kit::DashButton *m_delete = nullptr;
    QScrollArea *m_mainScroll = nullptr;
    QScrollArea *m_sideScroll = nullptr;
    // The width the editor's layout was last given; none before its first layout.
    int m_givenWidth = -1;
    bool m_placed = false;
    bool m_wide = false;
};

// The route's page: the editor for users who may read the menu, the editor's skeleton while the
// rights load, else the no-access or rights-error panel.
class ComboEditorPage : public QWidget
{
public:
    ComboEditorPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator, QString comboId,
                    QWidget *parent = nullptr);

    [[nodiscard]] ComboEditor *editor() const { return m_editor; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_comboId;
    ComboEditor *m_editor = nullptr;
    QPointer<QWidget> m_panel;
    QString m_panelSignature;
};

// "COMBO_SLOT_INVALID" names the slot by the draft's name at "slot_index" (or its position);
// anything else is the request's own error text (a refusal naming a general field shows under
// it instead).
[[nodiscard]] QString comboErrorText(std::exception_ptr error, const ComboDraft &draft,
                                     const state::Translator &t);

} // namespace velto::offers
