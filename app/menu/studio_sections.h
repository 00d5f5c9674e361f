// The item studio's frames and its simpler sections: the titled section frame with its unsaved
// pill, the hint line, the floating unsaved bar, the basics (names, description, category, active
// flag, on the page's declared form) and the item's own options. A section holds no draft: it
// shows the one it is handed, updates its inputs in place (so the focused one keeps its caret)
// and hands back the edit.
#pragma once

#include "menu/data/studio_drafts.h"
#include "pages/row_pacer.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/uploader.h"
#include "platform/provider_container.h"
#include "state/i18n/strings.h"

#include <QByteArray>

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashIcon;
class DashIconButton;
class DashSelect;
class DashStatusPill;
class DashSwitch;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::menu {

// The line under a list cut at the kit's row cap (kit::dashRowsShown), telling how many of
// `count` rows have no widget: made anew in `slot` at the end of `layout`, none (and the old one
// gone) under the cap.
void studioTellMore(QPointer<QWidget> &slot, QBoxLayout *layout, qsizetype count,
                    platform::ProviderContainer &container, const QString &name);

// A short muted hint line.
class StudioHint : public kit::DashLabel
{
public:
    explicit StudioHint(const QString &text, QWidget *parent = nullptr);
};

// The studio's dashed rounded frame (radius 12) around its content.
class StudioDashedBox : public QWidget
{
public:
    explicit StudioDashedBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The studio's dashed "add" control: a plus and its text centred in a dashed rounded outline,
// the muted tone at rest and the text tone under the pointer.
class StudioDashedAdd : public kit::DashPressable
{
public:
    explicit StudioDashedAdd(const QString &label, QWidget *parent = nullptr);

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    void tone();
    kit::DashIcon *m_icon;
    QLabel *m_label;
};

// A card of the studio: a rounded (12) bordered box, filled with the surface colour or not.
class StudioCardFrame : public QWidget
{
public:
    explicit StudioCardFrame(bool filled, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_filled;
};

// A small outlined label.
class StudioOutlineBadge : public QLabel
{
public:
    explicit StudioOutlineBadge(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One titled section of the studio: the title with an unsaved pill, a description and the body.
class StudioSection : public QWidget
{
public:
    StudioSection(const QString &name, const QString &title, const QString &description,
                  const QString &unsaved, QWidget *body, bool first, QWidget *parent = nullptr);
    void setDirty(bool dirty);
    [[nodiscard]] bool dirty() const;

private:
    kit::DashStatusPill *m_pill;
};

// What the item's picture control shows, as the page chooses it.
struct StudioImageState
{
    std::optional<QString> url;
    bool processing = false;
    // A picked picture that waits for the save.
    std::optional<QByteArray> pickedBytes;
    // Renewed whenever the staged picture is dropped: a new number is a fresh control.
    int epoch = 0;
    bool removable = false;
};

// The basics' fields of the page's form view (studio_form.h), placed in the section.
struct StudioBasicsFields
{
    QWidget *name = nullptr;
    QWidget *description = nullptr;
    QWidget *active = nullptr;
};

// The basics: the page's form fields and the item's picture.
class StudioItemSection : public QWidget
{
public:
    StudioItemSection(platform::ProviderContainer &container, pages::FormView &form,
                      StudioBasicsFields fields, QWidget *parent = nullptr);
    // The section only stages a picked picture with the page; the page uploads it on save.
    void setOnImagePicked(std::function<void(kit::DashPickedFile)> onPicked);
    void setOnImageRemoved(std::function<void()> onRemoved);
    void setImage(const StudioImageState &image);
    void setCategories(const std::optional<QString> &orgId, const QList<api::Category> &categories,
                       const QString &language);
    // What the service would refuse is not offered: without the right to edit items every field
    // only shows, and a new category needs the right to make one.
    void setRights(bool mayEdit, bool mayCreateCategory);

    [[nodiscard]] pages::FormView *formView() const { return m_form; }
    [[nodiscard]] kit::DashBilingualField *nameField() const;
    [[nodiscard]] kit::DashBilingualField *descriptionField() const;
    [[nodiscard]] kit::DashSelect *categorySelect() const { return m_category; }
    [[nodiscard]] kit::DashIconButton *newCategoryButton() const { return m_newCategory; }
    [[nodiscard]] kit::DashSwitch *activeSwitch() const { return m_active; }
    [[nodiscard]] kit::DashImageUploader *imageControl() const { return m_uploader; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCategory(QBoxLayout *lower, const state::Translator &t);
    void buildActive(QBoxLayout *lower, QWidget *active);
    void newCategory();
    void buildImageControl();
    void setRemoveRoutine();
    void setImagePreview();
    // The token the picture control holds: "staged:", "processing:" or the image's address.
    [[nodiscard]] QString imageToken() const;

    platform::ProviderContainer &m_container;
    state::FormDraft &m_draft;
    pages::FormView *m_form;
    std::optional<QString> m_orgId;
    bool m_mayEdit = true;
    bool m_mayCreateCategory = true;
    QString m_categoriesShape;
    kit::DashSelect *m_category = nullptr;
    kit::DashIconButton *m_newCategory = nullptr;
    kit::DashSwitch *m_active = nullptr;
    QWidget *m_lower;
    QBoxLayout *m_split;
    QVBoxLayout *m_imageColumn;
    kit::DashImageUploader *m_uploader = nullptr;
    std::function<void(kit::DashPickedFile)> m_onImagePicked;
    std::function<void()> m_onImageRemoved;
    StudioImageState m_image;
};

// The item's own options: name, price, active flag and the one ingredient each deducts.
class StudioOptionsSection : public QWidget
{
public:
    StudioOptionsSection(platform::ProviderContainer &container, QWidget *parent = nullptr);

    void setOnChanged(std::function<void(QList<OptionRow>)> onChanged);
    void setRows(const QList<OptionRow> &rows);
    void setIngredients(const QList<api::OrgIngredient> &ingredients);
    void setReadOnly(bool readOnly);

    struct RowWidgets
    {
        QWidget *row = nullptr;
        kit::DashTextInput *name = nullptr;
        kit::DashTextInput *price = nullptr;
        kit::DashSwitch *active = nullptr;
        kit::DashSelect *ingredient = nullptr;
        kit::DashTextInput *quantity = nullptr;
        QLabel *unit = nullptr;
        QLabel *cost = nullptr;
        kit::DashButton *clear = nullptr;
        kit::DashIconButton *remove = nullptr;
    };
    [[nodiscard]] const QList<RowWidgets> &rowWidgets() const { return m_widgets; }
    [[nodiscard]] kit::DashPressable *addButton() const { return m_add; }
    [[nodiscard]] QLabel *emptyNote() const { return m_empty; }
    // Whether every row stands (they are made a few a turn).
    [[nodiscard]] bool built() const;

private:
    RowWidgets buildRow(int index, const state::Translator &t);
    void buildDeduction(RowWidgets &widgets, int index, const state::Translator &t,
                        QVBoxLayout *rows);
    void rebuild();
    // Makes the next row still to come; whether more are left.
    bool makeNextRow();
    void fill();
    void fillRow(int index);
    void change(int index, const std::function<void(OptionRow &)> &edit);

    platform::ProviderContainer &m_container;
    std::function<void(QList<OptionRow>)> m_onChanged;
    QList<OptionRow> m_rows;
    QList<api::OrgIngredient> m_ingredients;
    bool m_readOnly = false;
    QVBoxLayout *m_list;
    QList<RowWidgets> m_widgets;
    QLabel *m_empty;
    StudioDashedAdd *m_add;
    QPointer<QWidget> m_more;
    // The row to take the focus once made (an added one), none at -1.
    int m_focusRow = -1;
    pages::RowPacer m_pacer;
};

} // namespace velto::menu
