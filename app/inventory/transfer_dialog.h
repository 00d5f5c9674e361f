// The transfer dialog: sends stock or requests it between two locations, edits an open transfer
// or accepts a request on the source's side. A send offers what the source holds and marks a
// line asking for more; it can dispatch at once and, where the viewer acts on both sides,
// receive at once. Its answer is the saved transfer (a QVariant of api::StockTransfer), or none.
#pragma once

#include "inventory/data/transfer_save.h"

#include "platform/widgets/providers.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
class DashSelect;
class DashTextField;
class DashCheckboxField;
} // namespace velto::kit

namespace velto::pages {
struct DialogFrame;
} // namespace velto::pages

namespace velto::inventory {

struct TransferDialogOptions
{
    TransferDialogMode mode = TransferDialogMode::Create;
    std::optional<api::StockTransfer> transfer; // edit and accept
    QString defaultSourceId;
    QString defaultDestinationId;
    QList<api::TransferLineInput> prefillLines;
};

class TransferDialog : public QWidget
{
    Q_OBJECT
public:
    TransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   TransferDialogOptions options, QWidget *parent = nullptr);
    ~TransferDialog() override;

    [[nodiscard]] const TransferSides &sides() const { return m_sides; }
    [[nodiscard]] const QList<TransferLineDraft> &lines() const { return m_lines; }
    [[nodiscard]] QString idempotencyKey() const { return m_progress->idempotencyKey; }
    [[nodiscard]] bool locked() const;
    [[nodiscard]] kit::DashSegmentedControl *modeSwitch() const { return m_modeSwitch; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashButton *sendButton() const { return m_send; }

    // The request switch's choice, as a press on one of its options.
    void chooseRequest(bool asRequest);
    void setSource(const QString &id);
    void setDestination(const QString &id);
    void setLine(int index, const QString &ingredientId, const QString &quantity);
    void addLine();
    void setNote(const QString &note);
    void setReceiveNow(bool receiveNow);
    // Save (Save draft) and Send.
    void save(bool dispatch);

private:
    void apply();
    void rebuild();
    // The parts of the form, top to bottom; the sides give the source's name.
    [[nodiscard]] QString buildSides(const pages::DialogFrame &frame);
    void buildLines(const pages::DialogFrame &frame, const QString &sourceName);
    void buildExtras(const pages::DialogFrame &frame);
    void refresh();
    void finished(std::optional<api::StockTransfer> answer, std::exception_ptr failure);
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool anyOver() const;
    [[nodiscard]] bool mayAct(const QString &locationId, const char *capability) const;
    [[nodiscard]] bool maySend() const;
    [[nodiscard]] bool mayRequest() const;
    [[nodiscard]] bool mayReceiveNow() const;
    [[nodiscard]] std::optional<double> onHand(const QString &ingredientId) const;

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    TransferDialogOptions m_options;
    TransferSides m_sides;
    QList<TransferLineDraft> m_lines;
    int m_counter = 0;
    QString m_note;
    bool m_receiveNow = false;
    bool m_busy = false;
    std::shared_ptr<TransferSaveProgress> m_progress;
    QStringList m_viewerLocations;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_content;
    kit::DashSegmentedControl *m_modeSwitch = nullptr;
    kit::DashButton *m_save = nullptr;
    kit::DashButton *m_send = nullptr;
    QList<QWidget *> m_overHints;
    platform::widgets::ProviderWatcher m_watcher;
};

kit::DashOverlayRoute *showTransferDialog(QWidget *context, platform::ProviderContainer &container,
                                          TransferDialogOptions options);

} // namespace velto::inventory
