// The transfer dialog, on the form host: sends stock or requests it between two locations, edits
// an open transfer or accepts a request on the source's side. A send offers what the source holds
// and marks a line asking for more; it can dispatch at once and, where the viewer acts on both
// sides, receive at once. Its lines and note are the form's; every try of one opening goes under
// the opening's key and repeats no step the service took. Its answer is the saved transfer (a
// QVariant of api::StockTransfer), or none.
#pragma once

#include "inventory/data/transfer_save.h"

#include "pages/form_dialog.h"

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
class FormLines;
} // namespace velto::pages

namespace velto::inventory {

// What the lines read of the sides: the source's stock and name, or the catalogue's units.
struct TransferLineContext;

struct TransferDialogOptions
{
    TransferDialogMode mode = TransferDialogMode::Create;
    std::optional<api::StockTransfer> transfer; // edit and accept
    QString defaultSourceId;
    QString defaultDestinationId;
    QList<api::TransferLineInput> prefillLines;
};

class TransferDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    TransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   TransferDialogOptions options, QWidget *parent = nullptr);
    ~TransferDialog() override;

    [[nodiscard]] const TransferSides &sides() const { return m_sides; }
    // The lines as the form holds them.
    [[nodiscard]] QList<TransferLineDraft> lines() const;
    [[nodiscard]] pages::FormLines *lineEditor() const { return m_lineEditor; }
    // The key every try of this opening goes under.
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

protected:
    void follow() override { apply(); }
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    [[nodiscard]] bool editsToLose() const override;
    void stateChanged() override;

private:
    void apply();
    void rebuild();
    // The parts of the form, top to bottom; the sides give the source's name.
    [[nodiscard]] QString buildSides(const pages::DialogFrame &frame);
    // What the lines offer and show for the sides: the source's stock or the catalogue.
    void showLines(const pages::DialogFrame &frame, const QString &sourceName);
    void buildExtras(const pages::DialogFrame &frame);
    void refresh();
    [[nodiscard]] bool canSubmit() const;
    // The press under way sends (Send) rather than saves a draft.
    [[nodiscard]] bool dispatching() const;
    [[nodiscard]] bool anyOver() const;
    [[nodiscard]] bool mayAct(const QString &locationId, const char *capability) const;
    [[nodiscard]] bool maySend() const;
    [[nodiscard]] bool mayRequest() const;
    [[nodiscard]] bool mayReceiveNow() const;
    [[nodiscard]] std::optional<double> onHand(const QString &ingredientId) const;

    TransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   TransferDialogOptions options, std::shared_ptr<TransferSaveProgress> progress,
                   const pages::FormDialogSpec &frame, QWidget *parent);

    TransferDialogOptions m_options;
    TransferSides m_sides;
    TransferSides m_openedSides;
    std::shared_ptr<TransferLineContext> m_lineContext;
    pages::FormLines *m_lineEditor = nullptr;
    bool m_receiveNow = false;
    bool m_draftPress = false;
    bool m_lockedShown = false;
    std::shared_ptr<TransferSaveProgress> m_progress;
    QStringList m_viewerLocations;
    // Above the form: the switch and the sides; below it: receive now.
    QVBoxLayout *m_topHolder = nullptr;
    QVBoxLayout *m_extrasHolder = nullptr;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_extras;
    kit::DashButton *m_draft = nullptr;
    kit::DashSegmentedControl *m_modeSwitch = nullptr;
    kit::DashButton *m_save = nullptr;
    kit::DashButton *m_send = nullptr;
};

kit::DashOverlayRoute *showTransferDialog(QWidget *context, platform::ProviderContainer &container,
                                          TransferDialogOptions options);

} // namespace velto::inventory
