// The waiting table transfers of the branch, oldest first, each with who waits, from where, to
// where and for how long; a transfer is fulfilled by picking a free table in the fulfil dialog,
// or cancelled after asking.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/floor_transfers.h"
#include "api/client/reservations.h"

#include "platform/provider_container.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QEvent;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::floor {

class TransferQueue : public QWidget
{
public:
    explicit TransferQueue(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void apply(const QList<api::TransferView> &transfers, const QList<api::FloorTable> &tables,
               const QList<api::FloorSection> &sections);
    void cancel(const api::TransferView &transfer);
    void fulfil(const api::TransferView &transfer);
    [[nodiscard]] const QList<api::TransferView> &waiting() const { return m_waiting; }

private:
    [[nodiscard]] std::optional<QString> tableLabel(const std::optional<QString> &id) const;
    [[nodiscard]] std::optional<QString> sectionName(const std::optional<QString> &id) const;
    [[nodiscard]] QWidget *card(const api::TransferView &transfer);

    platform::ProviderContainer &m_container;
    QList<api::TransferView> m_waiting;
    QList<api::FloorTable> m_tables;
    QList<api::FloorSection> m_sections;
    QVBoxLayout *m_layout = nullptr;
    QString m_shown;
};

// Moving a waiting party to a free table, on the form host: the table tiles are the form's one
// field, which says under it when none was picked.
class FulfillDialog : public pages::FormDialog
{
public:
    FulfillDialog(platform::ProviderContainer &container, api::TransferView transfer,
                  QList<api::FloorTable> tables, QList<api::FloorSection> sections,
                  kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});
    void choose(const QString &tableId);
    void submit() { save(); }
    [[nodiscard]] const std::optional<QString> &chosen() const { return m_chosen; }
    [[nodiscard]] kit::DashButton *confirmButton() const { return saveButton(); }

private:
    void refresh();

    api::TransferView m_transfer;
    QList<api::FloorTable> m_tables;
    QList<api::FloorSection> m_sections;
    std::optional<QString> m_chosen;
    QWidget *m_grid = nullptr;
};

// Three tile columns from a window 640 wide, else two.
[[nodiscard]] int fulfilColumns(int windowWidth);

} // namespace velto::floor
