// The group editor, on the form host: one scrolling form for a modifier group's names, its effect
// on stock, its pick rule (a declared form, `groupForm`) and its options (names, price, flags and,
// by the effect, the ingredient an option swaps in or the lines it deducts, flat or per size
// label). Errors show after the first save attempt and the first one is scrolled into view and
// focused; closing with unsaved edits asks first. Controls are made once per option and line and
// updated in place as the draft changes.
#pragma once

#include "menu/data/group_form.h"
#include "menu/data/group_save.h"
#include "menu/group_editor_args.h"

#include "pages/form_dialog.h"

#include "api/client/inventory_catalog.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace velto::kit {
class DashInfoNote;
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
class DashSelect;
class DashIconButton;
class DashSwitch;
class DashTextField;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::menu {

class LabelGridEditor;
class OptionCard;

class GroupEditorDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    GroupEditorDialog(platform::ProviderContainer &container, GroupEditorArgs args,
                      kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~GroupEditorDialog() override;

    // The group as a save would send it: the form's fields and the editor's options.
    [[nodiscard]] const std::optional<GroupDraft> &groupDraft() const { return m_draft; }
    // Edits a close would drop: the form's and the options'.
    [[nodiscard]] bool editsToLose() const override;
    // The options' errors shown now: none before the first save attempt.
    [[nodiscard]] GroupErrors shownErrors() const;
    // Every control edits the draft through this.
    void edit(const std::function<void(GroupDraft &)> &change);
    // The host's save: the form's checks, then the options', then the writes.
    void save() { press(); }

    [[nodiscard]] kit::DashBilingualField *nameField() const;
    [[nodiscard]] OptionCard *card(int index) const;
    [[nodiscard]] QWidget *spinner() const { return m_spinner; }
    [[nodiscard]] QWidget *usageFooter() const { return m_footer; }
    [[nodiscard]] kit::DashButton *manageLink() const { return m_manage; }
    [[nodiscard]] QLabel *noneClearsNote() const { return m_noneClears; }
    [[nodiscard]] QLabel *swapHint() const { return m_swapHint; }
    [[nodiscard]] kit::DashSelect *swapCategory() const { return m_swapCategory; }
    // The field an error key is shown by, after reveal() scrolled it into view.
    [[nodiscard]] QWidget *revealed() const { return m_revealed; }

protected:
    void follow() override { build(); }
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;

private:
    friend class OptionCard;

    void build();
    void seed();
    void refresh();
    void buildForm();
    void buildEffect(QVBoxLayout *effect);
    void buildPick(QVBoxLayout *pick);
    // Scrolls an option's error into view and focuses its field.
    void revealOption(const QString &errorKey);
    [[nodiscard]] GroupMessages messages() const;
    [[nodiscard]] QStringList sizeLabels() const { return m_sizeLabels; }
    [[nodiscard]] state::ScaleQty scaleQty() const;

    GroupEditorArgs m_args;
    bool m_built = false;
    std::optional<GroupDraft> m_draft;
    std::optional<GroupDraft> m_baseDraft;
    std::optional<api::GroupOut> m_seededFrom;
    const void *m_seededAnswer = nullptr;
    bool m_submitted = false;
    bool m_refreshing = false;
    std::shared_ptr<GroupSaveProgress> m_progress = std::make_shared<GroupSaveProgress>();
    int m_nextKey = 0;

    // What the queries hold now.
    QList<api::OrgIngredient> m_ingredients;
    bool m_ingredientsAwaiting = true;
    QList<api::IngredientCategory> m_categories;
    std::optional<QList<api::GroupOut>> m_activeGroups;
    QStringList m_sizeLabels;
    std::optional<int> m_usage;

    QWidget *m_form = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_effectSection = nullptr;
    QList<QWidget *> m_effectRows;
    kit::DashSelect *m_swapCategory = nullptr;
    QLabel *m_swapCategoryError = nullptr;
    QLabel *m_noneClears = nullptr;
    QWidget *m_pickSection = nullptr;
    kit::DashInfoNote *m_swapExactlyOne = nullptr;
    QWidget *m_pickControls = nullptr;
    kit::DashSegmentedControl *m_pick = nullptr;
    kit::DashTextInput *m_upTo = nullptr;
    QLabel *m_upToError = nullptr;
    kit::DashInfoNote *m_optionsHelp = nullptr;
    QLabel *m_swapHint = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QMap<QString, QPointer<OptionCard>> m_cardsByKey;
    kit::DashButton *m_addOption = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_usedOn = nullptr;
    kit::DashButton *m_manage = nullptr;
    QPointer<QWidget> m_revealed;
};

// One option of the form: names, price, switches and, by the group's effect, the ingredient it
// swaps in or the lines it deducts.
class OptionCard : public QWidget
{
public:
    OptionCard(GroupEditorDialog *dialog, QString key);

    void update(const OptionDraft &option, int index, const GroupDraft &draft,
                const GroupErrors &errors);
    [[nodiscard]] kit::DashBilingualField *names() const { return m_names; }
    [[nodiscard]] kit::DashTextField *price() const { return m_price; }
    [[nodiscard]] kit::DashSwitch *defaultSwitch() const { return m_default; }
    [[nodiscard]] kit::DashIconButton *removeButton() const { return m_remove; }
    [[nodiscard]] kit::DashSwitch *perSizeSwitch() const { return m_perSize; }
    [[nodiscard]] kit::DashSelect *swapSelect() const { return m_swap; }
    [[nodiscard]] QWidget *lineRow(int index) const;
    [[nodiscard]] kit::DashSelect *lineIngredient(int index) const;
    [[nodiscard]] kit::DashTextInput *lineAmount(int index) const;
    [[nodiscard]] kit::DashButton *addLineButton() const { return m_addLine; }
    [[nodiscard]] QLabel *costText() const { return m_cost; }
    [[nodiscard]] LabelGridEditor *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHead();
    void editOption(const std::function<void(OptionDraft &)> &change);
    void syncLines(const OptionDraft &option, const GroupErrors &errors);

    GroupEditorDialog *m_dialog;
    QString m_key;
    int m_index = 0;
    kit::DashBilingualField *m_names = nullptr;
    kit::DashTextField *m_price = nullptr;
    kit::DashSwitch *m_active = nullptr;
    kit::DashSwitch *m_default = nullptr;
    kit::DashIconButton *m_remove = nullptr;
    QWidget *m_activeBox = nullptr;
    QWidget *m_defaultBox = nullptr;
    QVBoxLayout *m_head = nullptr;
    QHBoxLayout *m_first = nullptr;
    QSpacerItem *m_headGap = nullptr;
    std::optional<bool> m_stacked;
    std::optional<bool> m_swapPhone;
    QWidget *m_swapBox = nullptr;
    kit::DashSelect *m_swap = nullptr;
    QLabel *m_swapError = nullptr;
    QWidget *m_addsBox = nullptr;
    kit::DashSwitch *m_perSize = nullptr;
    QWidget *m_flat = nullptr;
    QVBoxLayout *m_lines = nullptr;
    QList<QWidget *> m_lineRows;
    kit::DashButton *m_addLine = nullptr;
    QLabel *m_cost = nullptr;
    QWidget *m_gridBox = nullptr;
    LabelGridEditor *m_grid = nullptr;
    QLabel *m_gridError = nullptr;
};

// Opens the editor (768 wide); the route finishes when it closes, with the saved group's id.
kit::DashOverlayRoute *showGroupEditorDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             GroupEditorArgs args);

} // namespace velto::menu
