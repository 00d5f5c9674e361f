// The payment methods page's second tab: for the branch in the scope, which methods the branch
// offers and, within them, which each teller and each device may take. Each card is edited and
// saved on its own; a reload keeps a card's unsaved edits.
#pragma once

#include "settings/data/payment_methods.h"

#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashCheckbox;
class DashSwitch;
} // namespace velto::kit

namespace velto::settings {

// One owner's allow list: the restrict switch, a tick per offered method and its own Save.
class AllowListCard : public QWidget
{
public:
    // A narrow card (a phone's window) lists one method a line, with a slimmer inset.
    AllowListCard(QString title, bool deviceStyle, bool narrow,
                  std::function<void(api::AllowList)> save, QWidget *parent = nullptr);

    // The stored list (a reload keeps unsaved edits), the methods offered and whether a save of
    // the tab runs.
    void show(const api::AllowList &stored, const QList<PaymentMethodOption> &options, bool busy,
              const state::Translator &t);
    [[nodiscard]] const AllowListDraft &draft() const { return m_draft; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashSwitch *restrictSwitch() const { return m_switch; }
    [[nodiscard]] kit::DashCheckbox *choice(const QString &id) const;
    // A viewer who may not change the lists sees them without the controls to.
    void setReadOnly(bool readOnly);

protected:
    void paintEvent(QPaintEvent *event) override;
    // A choice's label and the restrict switch's words answer a tap as their control does; the
    // choices' rows are drawn highlighted under the pointer or focus and when ticked.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void rebuildChoices();
    void paintChoiceRows();

    struct Choice
    {
        QString id;
        kit::DashCheckbox *box;
        QLabel *label;
    };

    QString m_title;
    bool m_deviceStyle;
    std::function<void(api::AllowList)> m_onSave;
    bool m_narrow;
    AllowListDraft m_draft;
    bool m_seeded = false;
    QList<PaymentMethodOption> m_options;
    bool m_busy = false;
    bool m_readOnly = false;
    state::Translator m_t;
    Qt::Alignment m_start = Qt::AlignVCenter | Qt::AlignLeading;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_restrictText = nullptr;
    kit::DashSwitch *m_switch = nullptr;
    QWidget *m_choices = nullptr;
    QGridLayout *m_choiceGrid = nullptr;
    std::vector<Choice> m_checks;
    QLabel *m_error = nullptr;
    QLabel *m_moved = nullptr;
    kit::DashButton *m_save = nullptr;
    QString m_hovered; // the id of the choice under the pointer
};

// How the tab's read of the users or the devices stands.
struct PeopleRead
{
    enum State { Ready, Waiting, Failed } state = Ready;
    std::exception_ptr error;
    bool loading = false;
    std::function<void()> retry;
};

struct PaymentMethodPeople
{
    QList<api::UserPublic> tellers;
    QList<api::Device> devices;
    PeopleRead usersRead;
    PeopleRead devicesRead;
};

class PaymentAvailabilityTab : public QWidget
{
public:
    explicit PaymentAvailabilityTab(QWidget *parent = nullptr);

    [[nodiscard]] AllowListCard *card(const QString &key) const { return m_cards.value(key); }
    [[nodiscard]] int savesRunning() const { return m_saves; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void save(PaymentMethodOwner owner, const QString &id, const QString &title,
              const api::AllowList &list);
    void showMessage(QWidget *message, const QString &shape);
    void build(const QString &shape, const state::Translator &t, const QString &branchId,
               const PaymentMethodPeople &people);
    static QWidget *section(const QString &title, const QString &icon, const QString &hint,
                            std::optional<int> count, QWidget *body);
    static QWidget *peopleBody(const QString &kind, const PeopleRead &read,
                               const state::Translator &t);
    AllowListCard *addCard(const QString &key, const QString &title, PaymentMethodOwner owner,
                           const QString &id, bool deviceStyle);
    QWidget *cardGrid(std::vector<AllowListCard *> cards);
    [[nodiscard]] bool wide() const;
    void placeCards(QGridLayout *grid, const std::vector<AllowListCard *> &cards);

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_body;
    QString m_shape;
    QHash<QString, AllowListCard *> m_cards;
    std::vector<std::pair<QGridLayout *, std::vector<AllowListCard *>>> m_grids;
    std::optional<bool> m_wide;
    int m_saves = 0;
    bool m_mayEdit = false;
};

} // namespace velto::settings
