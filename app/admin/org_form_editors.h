// What the organisation editor and the provisioning wizard share: the modules' chips, the social
// links' section, the template cards and the logo tile of the organisations table.
#pragma once

#include "pages/form_view.h"
#include "state/i18n/strings.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;

namespace velto::platform::net_fetch {
class FetchCall;
} // namespace velto::platform::net_fetch

namespace velto::pages {
class FormChoices;
} // namespace velto::pages

namespace velto::admin {

// The organisation's logo, cropped to its square, or its first two letters on the muted fill
// while there is none or it does not load.
class OrgLogoTile : public QWidget
{
public:
    explicit OrgLogoTile(int size, QWidget *parent = nullptr);
    void setOrg(const QString &name, const QString &logo);
    [[nodiscard]] const QString &initials() const { return m_initials; }
    [[nodiscard]] bool showsImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initials;
    QString m_logo;
    QImage m_image;
    std::shared_ptr<platform::net_fetch::FetchCall> m_load;
};

// Widgets two to a row (equal halves, an empty half beside an odd last one) while the window is
// at least 640 wide, one to a row narrower or full screen.
class OrgPairedRows : public QWidget
{
public:
    explicit OrgPairedRows(QWidget *parent = nullptr);
    void setItems(std::vector<QWidget *> items);
    [[nodiscard]] bool paired() const { return m_paired; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange(bool force = false);

    QGridLayout *m_grid = nullptr;
    std::vector<QWidget *> m_items;
    QPointer<QWidget> m_window;
    bool m_paired = false;
};

// The social links' heading ("orgs.socialLinks" over its hint) above their fields, paired
// (Instagram with Facebook, ...).
class OrgSocialSection : public QWidget
{
    Q_OBJECT
public:
    OrgSocialSection(const state::Translator &t, const std::vector<QWidget *> &fields,
                     QWidget *parent = nullptr);
    [[nodiscard]] bool paired() const { return m_rows->paired(); }

private:
    OrgPairedRows *m_rows = nullptr;
};

// The modules' field of the editor's and the wizard's form: a chip a module, in their order, on
// the host's one set of choices rather than a panel of check rows of its own.
pages::FormChoices *orgModulesChoices(pages::FormView &form, const state::Translator &t);

// The wizard's templates as cards to choose one of ("wizard-template-<key>"): the name in the
// interface's language, a hint for the restaurant and the cafe, the chosen one in the accent.
// A list that failed before it ever loaded shows its failure instead.
class OrgTemplateCards : public QWidget
{
public:
    struct Shape
    {
        QString key;
        QString name;
        bool operator==(const Shape &) const = default;
    };
    OrgTemplateCards(const state::Translator &t, std::function<void(const QString &)> choose,
                     QWidget *parent = nullptr);
    void setTemplates(std::vector<Shape> shapes);
    void setSelected(const QString &key);
    void setFailure(const QString &words);
    [[nodiscard]] bool paired() const { return m_rows->paired(); }

private:
    void rebuild();

    state::Translator m_t;
    std::function<void(const QString &)> m_choose;
    std::vector<Shape> m_shapes;
    std::vector<std::pair<QString, QPointer<QWidget>>> m_cards;
    QString m_selected;
    OrgPairedRows *m_rows = nullptr;
    QLabel *m_failure = nullptr;
};

// What a template sets up, in a line ("Counter service and quick orders."); empty for a template
// the app has no words for.
[[nodiscard]] QString orgTemplateHint(const state::Translator &t, const QString &key);

// The template field of the wizard's declared form over its cards; `cards` is told the widget.
[[nodiscard]] pages::FormEditor orgTemplateEditor(const state::Translator &t,
                                                  std::function<void(const QString &)> choose,
                                                  OrgTemplateCards *&cards);

// The first two characters upper-cased (the whole of a shorter name).
[[nodiscard]] QString orgInitials(const QString &name);

} // namespace velto::admin
