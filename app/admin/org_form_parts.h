// What the organisation editor and the provisioning wizard share: the modules editor of their
// declared form, the social links' section and the logo tile of the organisations table.
#pragma once

#include "pages/form_view.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace velto::platform::net_fetch {
class FetchCall;
} // namespace velto::platform::net_fetch

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::admin {

// One check per module ("org-module-<key>"); ticking appends the key, unticking drops every
// occurrence of it.
[[nodiscard]] pages::FormEditor orgModulesEditor(const state::Translator &t, bool showHint,
                                                 std::function<void(QStringList)> set);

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

// The social links' heading ("orgs.socialLinks" over its hint) above their fields, two to a row
// (Instagram with Facebook, ...) while the window is at least 640 wide, one to a row narrower or
// full screen.
class OrgSocialSection : public QWidget
{
public:
    OrgSocialSection(const state::Translator &t, const std::vector<QWidget *> &fields,
                     QWidget *parent = nullptr);
    [[nodiscard]] bool paired() const { return m_paired; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();

    std::vector<class QBoxLayout *> m_rows;
    QPointer<QWidget> m_window;
    bool m_paired = false;
};

// The first two characters upper-cased (the whole of a shorter name).
[[nodiscard]] QString orgInitials(const QString &name);

} // namespace velto::admin
