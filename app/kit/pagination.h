#pragma once
// The page control: "Page n of m" with previous and next buttons. The caller owns the page.

#include <QWidget>

#include <functional>

class QLabel;

namespace velto::kit {

class DashIconButton;

class DashPagination : public QWidget
{
    Q_OBJECT
public:
    explicit DashPagination(QWidget *parent = nullptr);

    void setPages(int page, int pageCount);
    void setOnPage(std::function<void(int)> onPage);
    void setOnIntent(std::function<void(int)> onIntent);

    [[nodiscard]] QLabel *text() const { return m_text; }
    [[nodiscard]] DashIconButton *previousButton() const { return m_previous; }
    [[nodiscard]] DashIconButton *nextButton() const { return m_next; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    int m_page = 0;
    int m_pageCount = 1;
    bool m_shown = false;
    std::function<void(int)> m_onPage;
    std::function<void(int)> m_onIntent;
    QLabel *m_text;
    DashIconButton *m_previous;
    DashIconButton *m_next;
};

} // namespace velto::kit
