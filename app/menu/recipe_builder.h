// The editor of a menu item's or an add-on's recipe: one section per size with its ingredient
// lines, each line's cost, the size's estimate and its margin against the size's price; a panel
// that copies the base size's lines to the other sizes scaled by a factor each; and the way to a
// new catalogue ingredient. Live, every change is reported to the host; standalone, a footer
// saves through the host. Rows and sections are kept by id and size and updated in place: a
// keystroke recosts only its own size and rebuilds nothing.
#pragma once

#include "menu/data/recipe_costs.h"
#include "menu/data/recipe_model.h"
#include "menu/recipe_stats.h"

#include "api/client/inventory_catalog.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QCoroTask>

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::design {
struct VeltoColors;
} // namespace velto::design

namespace velto::kit {
struct DashOption;
class DashButton;
class DashSelect;
class DashSwitch;
class DashTextInput;
} // namespace velto::kit

namespace velto::menu {

struct RecipeBuilderSpec
{
    QString orgId;
    QStringList sizes; // display order; the first is the base size
    QList<RecipeRowInit> initial;
    QList<api::OrgIngredient> ingredients;
    std::function<std::optional<qint64>(const QString &size)> priceForSize;
    // Standalone: the cleaned lines and the lines the save drops.
    std::function<QCoro::Task<void>(QList<CleanRow>, QList<RemovedLine>)> onSave;
    bool live = false;
    // The item is not saved yet, so the service has applied no packaging rule: each size's figure
    // is marked as an estimate, with a note that it holds the packaging to come.
    bool packagingLater = false;
    // The lines a packaging rule will add to a size, given the size's own rows; they count in the
    // size's estimate so that it is the cost the item shows once saved.
    std::function<QList<RecipeDraftRow>(const QString &size, const QList<RecipeDraftRow> &own)>
        packagingFor;
    std::function<void(QList<CleanRow>)> onChanged;
    bool canCreateIngredient = false;
};

// Opens the new-ingredient dialog; `created` receives the ingredient the service made.
using IngredientCreator
    = std::function<void(QWidget *at, std::function<void(api::OrgIngredient)> created)>;

class RecipeBuilder : public QWidget
{
public:
    // Without a creator the new-ingredient dialog opens.
    RecipeBuilder(platform::ProviderContainer &container, IngredientCreator creator = {},
                  QWidget *parent = nullptr);
    ~RecipeBuilder() override;

    // The host's inputs; new initial lines (another seed key) replace the rows.
    void setSpec(RecipeBuilderSpec spec);
    // The host's prices changed: each size's margin again, in place.
    void pricesChanged();
    [[nodiscard]] const QList<RecipeDraftRow> &rows() const { return m_rows; }
    [[nodiscard]] bool dirty() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString baseSize() const;

    void setRows(QList<RecipeDraftRow> rows);
    void addRow(const QString &size);
    void removeRow(int id);
    void pickIngredient(int id, const QString &ingredientId);
    void typeQuantity(int id, const QString &typed);
    void setScaling(bool on);
    void setFactor(const QString &size, const QString &typed);
    void applyScaling();
    void newIngredient();
    void save();
    // Shows every line's quantity refusal under its field and focuses the first; whether none
    // is refused. A host saving live rows asks before it saves.
    bool checkQuantities();

    // What is on screen.
    [[nodiscard]] kit::DashTextInput *quantityInput(int id) const;
    [[nodiscard]] QString lineCostText(int id) const;
    // The reason under a line's quantity; empty when none shows.
    [[nodiscard]] QString quantityErrorText(int id) const;
    [[nodiscard]] QString estimateText(int sizeIndex) const;
    [[nodiscard]] QString marginText(int sizeIndex) const;
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] QLabel *unsavedNote() const { return m_unsaved; }
    [[nodiscard]] QWidget *scalePanel() const { return m_scalePanel; }
    [[nodiscard]] kit::DashSwitch *scaleSwitch() const { return m_scaleSwitch; }
    [[nodiscard]] int sectionCount() const { return int(m_sections.size()); }

private:
    struct RowRef
    {
        QPointer<kit::DashSelect> select;
        QPointer<kit::DashTextInput> quantity;
        QPointer<QLabel> cost;
        // Made when the row first has a reason to show: most rows never do.
        QPointer<QLabel> error;
        // Where the reason goes: the row's column, under a phone's stacked line or, turned into
        // a grid, under the quantity of a wide row's line.
        QPointer<QWidget> box;
        QPointer<QHBoxLayout> line;
        QString placeholder;
        QString unitCode; // the unit whose word the quantity's suffix shows
        // Set on the field only when it changes: setting it repaints the whole field.
        bool invalid = false;
    };
    struct SectionRef
    {
        QString size;
        QPointer<QLabel> estimate;
        QPointer<RecipeStats> stats;
        QPointer<QLabel> margin;
    };

    void seed();
    void emitRows();
    void apply();
    void rebuild();
    // The changed rows' own cells, then the estimates of the sizes they are in.
    void refresh(const QSet<int> &rowIds, const QSet<QString> &sizes);
    void refreshRow(const RecipeDraftRow &row, const design::VeltoColors &colors);
    void refreshSection(SectionRef &section, const design::VeltoColors &colors);
    [[nodiscard]] const state::Translator &translator();
    [[nodiscard]] const state::DashFormat &format();
    void refreshFooter();
    // What every row of a build shows alike, looked up once for all of them.
    struct RowWords
    {
        std::vector<kit::DashOption> choices;
        QString ingredient;
        QString search;
        QString empty;
        QString remove;
    };
    [[nodiscard]] RowWords rowWords(const state::Translator &t) const;
    QWidget *buildRow(const RecipeDraftRow &row, const QString &sizeText, const RowWords &words);
    QWidget *buildSection(int index, const QString &size, const RowWords &words);
    QWidget *factorField(const QString &size);
    // The row's reason label, made under its quantity the first time it is needed.
    QLabel *errorLabel(int id, RowRef &ref);
    [[nodiscard]] QString shapeOf() const;
    [[nodiscard]] const api::OrgIngredient *ingredientOf(const std::optional<QString> &id) const;
    [[nodiscard]] QString sizeText(const QString &size) const;
    int nextId() { return m_nextId++; }

    platform::ProviderContainer &m_container;
    IngredientCreator m_creator;
    platform::widgets::ProviderWatcher m_watcher;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<state::CatalogPort> m_rules;
    // Read once per change of the language or format, not once per keystroke.
    std::optional<state::Translator> m_t;
    std::optional<state::DashFormat> m_format;
    RecipeBuilderSpec m_spec;
    QHash<QString, api::OrgIngredient> m_byId;
    int m_nextId = 0;
    QList<RecipeDraftRow> m_rows;
    // The rows' converted lines: a keystroke converts only its own row.
    RecipeLineCache m_lines;
    QList<RecipeDraftRow> m_baseline;
    // The positions whose row differs from the baseline's, kept by a keystroke; none: not known.
    mutable std::optional<QSet<qsizetype>> m_differing;
    std::optional<QString> m_seedKey;
    bool m_saving = false;
    // A save was tried: a blank or zero quantity is refused as well as an unreadable one.
    bool m_checked = false;
    bool m_scaling = false;
    QMap<QString, QString> m_factors;
    std::optional<QString> m_emitted;
    bool m_catalogFailed = false;
    bool m_catalogLoading = false;

    QString m_shape;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_scalePanel = nullptr;
    kit::DashSwitch *m_scaleSwitch = nullptr;
    kit::DashButton *m_save = nullptr;
    QLabel *m_unsaved = nullptr;
    QString m_unsavedText;
    QHash<int, RowRef> m_rowRefs;
    QList<SectionRef> m_sections;
};

} // namespace velto::menu
