// The side panel about the selected tables: for one table its label, seats and shape (each
// committed change sent as its own partial update), its place, section and rotation, who sits
// there now and its history; for several their count, seats and the rotation buttons; with none
// a hint.
#pragma once

#include "floor/data/forms.h"
#include "floor/data/geometry.h"

#include "selling/customer_link.h"
#include "shell/table_history_opener.h"

#include "api/client/open_tickets.h"
#include "api/client/reservations.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashTextInput;
} // namespace velto::kit

namespace velto::floor {

// A one-line input that reports a changed text once, when the user leaves it or presses Enter.
class CommitInput : public QWidget
{
public:
    CommitInput(const QString &value, std::function<void(const QString &)> onCommit,
                const QString &accessibleLabel, bool numeric, QWidget *parent = nullptr);
    void setValue(const QString &value);
    void setInvalid(bool invalid);
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    [[nodiscard]] kit::DashTextInput *input() const { return m_input; }
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void commit();

private:
    QString m_value;
    QString m_draft;
    std::optional<QString> m_committed;
    std::function<void(const QString &)> m_onCommit;
    std::function<void()> m_onChange;
    kit::DashTextInput *m_input = nullptr;
};

// One table's history over a period (its last 30 days without one): its figures and its past
// sittings with their bills.
class TableHistoryPanel : public QWidget
{
public:
    TableHistoryPanel(platform::ProviderContainer &container, FloorHistoryKey key,
                      selling::CustomerLinkControl control, QWidget *parent = nullptr);

private:
    void apply();

    platform::ProviderContainer &m_container;
    FloorHistoryKey m_key;
    selling::CustomerLinkControl m_control;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout = nullptr;
    QString m_shown;
};

// The id of the branch's one table of that section (its name; empty for none) and label; empty
// when there is none or more than one.
[[nodiscard]] QString floorTableIdOf(const QList<api::FloorTable> &tables,
                                     const QList<api::FloorSection> &sections,
                                     const QString &section, const QString &label);

// Reads ahead the target's history once the branch's tables are at hand (the opener's warm).
void warmFloorTableHistory(platform::ProviderContainer &container,
                           const shell::TableHistoryTarget &target);

// The history of the branch's one table of a section and label, as other areas open it; the
// target's gone text when there is no such table or more than one.
class FloorTableHistory : public QWidget
{
public:
    FloorTableHistory(platform::ProviderContainer &container, shell::TableHistoryTarget target,
                      QWidget *parent = nullptr);
    // The table shown; empty while none is.
    [[nodiscard]] const QString &tableId() const { return m_tableId; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    shell::TableHistoryTarget m_target;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout = nullptr;
    QString m_tableId;
    QString m_shown;
};

class FloorInspector : public QWidget
{
public:
    struct Spec
    {
        QList<api::FloorTable> selected;
        QList<api::FloorSection> sections;
        bool editing = false;
        std::function<GeoItem(const api::FloorTable &)> geoOf;
        std::function<void(double degrees)> rotate;
        selling::CustomerLinkControl control;
        std::function<void(const QString &id, const api::ApiDateTime &updatedAt)> adoptToken;
        std::optional<api::OpenTicketView> ticket;
    };

    explicit FloorInspector(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void apply(Spec spec);
    // Sends one partial update of the table; a success hands its version to the store.
    void patch(const api::FloorTable &table, api::UpdateFloorTableRequest request);

    [[nodiscard]] CommitInput *labelInput() const { return m_label; }
    [[nodiscard]] CommitInput *seatsInput() const { return m_seats; }
    [[nodiscard]] bool seatsError() const { return m_seatsError; }

private:
    void rebuild();
    void buildLabelSeatsRow(const api::FloorTable &table, const state::Translator &t);
    [[nodiscard]] QHBoxLayout *rotationRow(const state::Translator &t, bool one);
    void commitLabel(const QString &text);
    void commitSeats(const QString &text);

    platform::ProviderContainer &m_container;
    Spec m_spec;
    QString m_shown;
    QString m_rowTable; // the table the label and seats row is for
    bool m_seatsError = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_top = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_row = nullptr;
    CommitInput *m_label = nullptr;
    CommitInput *m_seats = nullptr;
    QWidget *m_seatsMessage = nullptr;
};

} // namespace velto::floor
