// The combo editor ("/menu/combos/:comboId", "new" for a new combo): names, price, category,
// descriptions, active switch, picture, sale windows and the slots on the combo's declared form;
// links to branch prices and channels; beside them the live price check. The form's draft says
// whether anything is unsaved, which drives the floating save bar. A refresh from elsewhere
// never overwrites edits in progress.
#pragma once

#include "offers/data/combo_draft.h"
#include "offers/data/menu_options.h"

#include "kit/page.h"
#include "kit/uploader.h"
#include "platform/async_value.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace velto::state {
class FormDraft;
class Translator;
} // namespace velto::state

namespace velto::pages {
class FormLines;
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashImageUploader;
class DashPageScaffold;
class DashSaveBar;
} // namespace velto::kit

namespace velto::shell {
class DashLeaveGuard;
} // namespace velto::shell

namespace velto::offers {

class ComboPriceCheck;

class ComboEditor : public QWidget
{
public:
    static constexpr int kWideBreak = 1024;
    static constexpr int kImageBreak = 640;

    ComboEditor(platform::ProviderContainer &container,
                std::shared_ptr<platform::widgets::PageNavigator> navigator, QString comboId,
                QWidget *parent = nullptr);
    ~ComboEditor() override;

    // Back to the newest loaded combo.
    void discard();
    // The save of the save bar and of the keyboard's done; returns at once, runs on.
    void submit();
    void remove();
    void goBack();
    // A picked picture waiting for the next save.
    void setPendingImage(std::optional<kit::DashPickedFile> file);

    [[nodiscard]] bool isNew() const;
    [[nodiscard]] bool canEdit() const { return m_canEdit; }
    [[nodiscard]] bool dirty() const;
    [[nodiscard]] bool saving() const;
    [[nodiscard]] bool showErrors() const { return m_showErrors; }
    // The combo's fields (comboForm), its slots' lines too, as typed, and their view.
    [[nodiscard]] state::FormDraft &form() const { return *m_formDraft; }
    [[nodiscard]] pages::FormView *formView() const { return m_formView; }
    // The slots as the form holds them.
    [[nodiscard]] ComboDraft draft() const;
    [[nodiscard]] const std::optional<boost::json::object> &economicsBody() const
    {
        return m_econBody;
    }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] kit::DashButton *saveButton() const;
    [[nodiscard]] kit::DashButton *discardButton() const;
    [[nodiscard]] kit::DashButton *deleteButton() const { return m_delete; }
    [[nodiscard]] QWidget *saveBar() const;
    [[nodiscard]] QWidget *pills() const { return m_pills; }
    [[nodiscard]] pages::FormLines *slotLines() const { return m_slotLines; }
    [[nodiscard]] ComboPriceCheck *priceCheck() const { return m_priceCheck; }
    [[nodiscard]] kit::DashImageUploader *uploader() const { return m_uploader; }
    // Whether the price check stands beside the sections, and the picture beside the fields.
    [[nodiscard]] bool wide() const { return m_wide; }
    [[nodiscard]] bool imageBeside() const { return m_imageBeside; }
    // Whether leaving the page now asks before dropping edits.
    [[nodiscard]] bool guardsLeaving() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void seed(const api::Combo &combo);
    void buildForm();
    [[nodiscard]] kit::DashPageHeaderSpec formHeader();
    [[nodiscard]] QWidget *buildGeneral();
    void buildEditors();
    [[nodiscard]] QWidget *buildLinks();
    [[nodiscard]] QWidget *buildColumns(QWidget *links);
    void buildSaveBar();
    void buildSkeleton();
    void buildLoadError(std::exception_ptr error, bool retrying);
    void setFrame(QWidget *frame);
    void refresh();
    void formChanged();
    void refreshEditors();
    void refreshPriceCheck();
    void refreshBar();
    void arrange(bool rebuilt = false);
    void pickImage();
    [[nodiscard]] QString backPath() const;
    void fillSizeLines();
    // Answers whether the menu changed.
    bool takeMenu(const MenuOptions &options);

    friend class ComboSave;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_comboId;

    std::unique_ptr<state::FormDraft> m_formDraft;
    // The menu the slots' lines read, and what it held last.
    std::shared_ptr<MenuOptions> m_menu;
    QString m_menuSignature;
    std::optional<QString> m_seededId;
    platform::AsyncValue<api::Combo> m_loaded;
    std::optional<kit::DashPickedFile> m_pendingImage;
    int m_imageTick = 0;
    bool m_showErrors = false;
    // Gone from the service: its edits are no longer worth asking about.
    bool m_deleted = false;
    std::optional<boost::json::object> m_econBody;
    QTimer *m_econTimer;
    bool m_canEdit = false;
    std::optional<QString> m_branchId;

    shell::DashLeaveGuard *m_leaveGuard = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_frame;
    QString m_frameSignature;
    kit::DashPageScaffold *m_scaffold = nullptr;
    QWidget *m_pills = nullptr;
    kit::DashButton *m_delete = nullptr;
    QScrollArea *m_mainScroll = nullptr;
    QScrollArea *m_sideScroll = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_general = nullptr;
    QWidget *m_imageBox = nullptr;
    kit::DashImageUploader *m_uploader = nullptr;
    pages::FormView *m_formView = nullptr;
    pages::FormLines *m_slotLines = nullptr;
    QWidget *m_slotsBox = nullptr;
    pages::FormLines *m_windowLines = nullptr;
    QWidget *m_windowsBox = nullptr;
    ComboPriceCheck *m_priceCheck = nullptr;
    QPointer<kit::DashSaveBar> m_saveBar;
    QString m_slotsShown;
    QString m_categorySignature;
    bool m_wide = false;
    bool m_imageBeside = false;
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
