// The filter bar of a list page, made from its fields: a search box, a filter select or a toggle
// chip per field. Choices made as the page shows are remade only when they change.
#pragma once

#include "pages/list_filters.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace velto::pages {

class ListFilterBar : public QWidget
{
public:
    // What a control asks for: the field's key and its new value, none to clear it.
    using Change = std::function<void(const QString &key, const std::optional<QString> &value)>;

    explicit ListFilterBar(std::vector<ListField> fields, QWidget *parent = nullptr);
    void setOnChange(Change onChange) { m_onChange = std::move(onChange); }
    // A pointer resting on a choice: the page warms what the change would show.
    void setOnIntent(Change onIntent) { m_onIntent = std::move(onIntent); }

    // Shows the filters' values, remakes choices that changed and hides the fields not shown.
    void apply(const ListFilters &filters);
    // Puts remembered texts into the search boxes.
    void restoreSearches(const ListFilters &filters);

    // The field's control (a DashSearchInput, DashFilterSelect, DashSegmentedControl,
    // DashFilterToggle or DashFilterSwitch), or null.
    [[nodiscard]] QWidget *control(const QString &key) const;
    template<typename W> [[nodiscard]] W *control(const QString &key) const
    {
        return static_cast<W *>(control(key));
    }
    // The choices a field offers now.
    [[nodiscard]] std::vector<ListChoice> choices(const QString &key) const;

    // The least width of the bar's controls, a phone's search counted at its own width rather
    // than at the row's width it was last fitted to, so the bar can narrow with its page.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    // Searches take the full width on phones.
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Slot
    {
        ListField field;
        QWidget *host = nullptr; // what the bar lays out; the control sits in it
        QWidget *control = nullptr;
        std::vector<ListChoice> choices;
        QString segmentsValue; // what segments show: empty for the unset choice
    };
    QWidget *makeControl(Slot &slot);
    QWidget *makeSegments(Slot &slot);
    void fitSearches();

    std::vector<Slot> m_slots;
    ListFilters m_filters;
    Change m_onChange;
    Change m_onIntent;
};

} // namespace velto::pages
