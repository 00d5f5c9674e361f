// The small pieces the customer sheet, its dialogs and the loyalty section are drawn from:
// boxed figures, ruled lists, inline failures and notes, links, phone numbers, the member pill
// and the sheet's erase button. None holds state or reads the service.
#pragma once

#include "selling/data/phone.h"

#include "kit/buttons.h"
#include "kit/display.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace velto::design {
class VeltoClippedText;
struct VeltoTextStyle;
} // namespace velto::design

namespace velto::selling {

// True when the text holds a letter of the Arabic block; such a value follows the page's
// direction, any other (figures, signs, Latin units) stays left to right.
[[nodiscard]] bool holdsArabic(const QString &text);

// A bordered box: a small muted label over a figure that shrinks to fit the width.
class StatBox : public QWidget
{
public:
    StatBox(const QString &label, const QString &value, QWidget *parent = nullptr);
    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] Qt::LayoutDirection valueDirection() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_value;
};

// A bordered, rounded box of full-width rows with a one-pixel rule between each two.
class RuledBox : public QWidget
{
public:
    explicit RuledBox(const std::vector<QWidget *> &rows, QWidget *parent = nullptr);
    [[nodiscard]] int ruleCount() const { return m_rules; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rules = 0;
};

// A failure inside a section: the message and a retry that does nothing while busy.
class InlineFailure : public QWidget
{
public:
    InlineFailure(const QString &message, const QString &retryLabel, std::function<void()> retry,
                  bool busy, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashButton *retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kit::DashButton *m_retry = nullptr;
};

// A muted text inside a dashed rounded outline.
class DashedNote : public QWidget
{
public:
    explicit DashedNote(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

struct LinkSpec
{
    QString text;
    std::function<void()> onTap;
    std::function<void()> onIntent; // warms what the link opens
    bool mono = false;
    QString icon;
    bool small = false;
    bool strong = false;
};

// A pressable text at least 44 high in the link colour.
[[nodiscard]] kit::DashButton *linkText(const LinkSpec &spec, QWidget *parent = nullptr);

// A tinted box of stacked notes, read out when its content changes.
class StatusNote : public QWidget
{
public:
    explicit StatusNote(const std::vector<QWidget *> &notes, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    // A live region: shown (a sheet made again with a new note), it is read out.
    void showEvent(QShowEvent *event) override;
};

[[nodiscard]] QWidget *noteText(const QString &text, QWidget *parent = nullptr);
// "—" for a missing value.
[[nodiscard]] design::VeltoClippedText *mutedDash(QWidget *parent = nullptr);
// The compact accent pill "customers.member" with a star.
[[nodiscard]] kit::DashStatusPill *memberPill(const QString &label, QWidget *parent = nullptr);
// One line, left to right: the display form of the phone, or the text as stored when raw.
[[nodiscard]] design::VeltoClippedText *phoneText(const PhoneRule &rule, const QString &phone,
                                                  bool raw = false, QWidget *parent = nullptr);
// The sheet's erase button: an eraser in the error colour, a spinner while busy.
[[nodiscard]] kit::DashButton *destructiveOutline(const QString &label, bool busy,
                                                  std::function<void()> onPress,
                                                  QWidget *parent = nullptr);

// The small muted text the sections use under their figures.
[[nodiscard]] design::VeltoClippedText *mutedText(const QString &text, bool small = true,
                                                  QWidget *parent = nullptr);

} // namespace velto::selling
