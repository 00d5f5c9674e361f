// The one save bar of pages and editors: a pill floating near the bottom of the widget it is
// given, saying "unsaved", "not saved yet" or "all saved" (or a count of edits), with discard and
// save. It floats over its host rather than sitting in a layout, so showing, hiding or rewording
// it never moves what is beside it; a page keeps `reservedHeight()` of room at its end so the
// bar covers nothing. The pill's inside is opaque, so rewording the bar repaints nothing of what
// lies under it, and showing it only what lies beside its round ends.
//
//     auto *bar = new kit::DashSaveBar(page, {t("x.unsaved"), t("x.notSavedYet"),
//                                             t("x.allSaved"), t("x.discard"), t("common.save")},
//                                      [this] { discard(); }, [this] { save(); });
//     bar->setState(draft.isNew(), draft.dirty(), draft.submitting());
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace velto::kit {

class DashButton;

struct DashSaveBarTexts
{
    QString unsaved;
    QString notSavedYet;
    QString allSaved;
    QString discard;
    QString save;
};

enum class DashSaveBarStyle {
    // Shown only while there is something to save; discard and save always offered.
    WhileDirty,
    // Always shown with its status; discard only while an edit of a saved record is unsaved,
    // save while there is something to save.
    Status,
};

class DashSaveBar : public QWidget
{
public:
    DashSaveBar(QWidget *host, DashSaveBarTexts texts, std::function<void()> onDiscard,
                std::function<void()> onSave,
                DashSaveBarStyle style = DashSaveBarStyle::WhileDirty);
    ~DashSaveBar() override;

    // What is held: a record not made yet, unsaved edits, a save running. `message` replaces
    // the status text ("3 unsaved changes").
    void setState(bool isNew, bool dirty, bool saving, const std::optional<QString> &message = {});
    void setTexts(DashSaveBarTexts texts);
    // Floats over `host` from now on, its pieces with it (a form page's bar over the viewport of
    // the scroll area the page scrolls in, so it stays in view).
    void setHost(QWidget *host);
    // The room a page keeps under its content for the bar.
    [[nodiscard]] static int reservedHeight();

    [[nodiscard]] QString message() const;
    // The bar itself, what is in it, or a piece of its inside standing beside it in the host.
    [[nodiscard]] bool holds(const QWidget *widget) const;
    [[nodiscard]] QLabel *statusLabel() const { return m_message; }
    [[nodiscard]] DashButton *discardButton() const { return m_discard; }
    [[nodiscard]] DashButton *saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class PillInside;

    void place();
    void placeInside();
    void applyMargins();
    void keepOnTop();
    void keepKeyboardOffButtons(bool saveOn, bool discardOn);

    DashSaveBarTexts m_texts;
    DashSaveBarStyle m_style;
    bool m_new = false;
    bool m_dirty = false;
    bool m_saving = false;
    std::optional<QString> m_custom;
    QString m_status; // what the bar says, or will say when it shows
    QHBoxLayout *m_row = nullptr;
    QLabel *m_message;
    DashButton *m_discard;
    DashButton *m_save;
    // Beside the bar in its host, which may delete them first.
    QPointer<QWidget> m_middle;
    QPointer<QWidget> m_start;
};

} // namespace velto::kit
