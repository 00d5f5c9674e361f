#pragma once
// The row of a dialog walked in steps: one entry a step, of equal widths, each a 24-pixel circle
// and its title. A done step is filled in the accent with a check, the current one ringed in the
// accent, a later one in the border colour.

#include <QStringList>
#include <QWidget>

#include <vector>

namespace velto::pages {

class FormStepEntry;

class FormStepRow : public QWidget
{
public:
    // `label` names the row for assistive technology.
    FormStepRow(const QStringList &titles, const QString &label, QWidget *parent = nullptr);

    void setCurrent(int step);
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] const std::vector<FormStepEntry *> &entries() const { return m_entries; }

private:
    std::vector<FormStepEntry *> m_entries;
    int m_current = 0;
};

class FormStepEntry : public QWidget
{
public:
    enum class Stage { Done, Current, Later };

    FormStepEntry(int number, QString title, QWidget *parent = nullptr);

    void setStage(Stage stage);
    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    static constexpr int kCircle = 24;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_number;
    QString m_title;
    Stage m_stage = Stage::Later;
};

} // namespace velto::pages
