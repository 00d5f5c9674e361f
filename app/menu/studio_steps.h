// The studio's preparation steps: a card per step (a preset from the shared library with its
// animation, or a custom step with its titles), the notes of either kind in both languages,
// moves and removal, and the library picker. The section holds no draft of its own: it shows the
// list it is handed and hands back a whole new list after every edit.
#pragma once

#include "menu/data/studio_drafts.h"
#include "pages/row_pacer.h"

#include "api/client/recipes.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashIconButton;
class DashLottieView;
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

// A preset's animation in a square: the sparkles mark without an address, an empty box until
// (or unless) the document arrives, then its frames, playing only when asked and motion is on.
class StepPreview : public QWidget
{
public:
    StepPreview(platform::ProviderContainer &container, int size, bool animate,
                QWidget *parent = nullptr);
    void setAnimationUrl(const std::optional<QString> &url);

    [[nodiscard]] const std::optional<QString> &animationUrl() const { return m_url; }
    [[nodiscard]] bool showsMark() const;
    [[nodiscard]] kit::DashLottieView *player() const { return m_player; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_url;
    bool m_animate;
    QWidget *m_mark;
    kit::DashLottieView *m_player;
};

class StudioStepsSection : public QWidget
{
public:
    StudioStepsSection(platform::ProviderContainer &container, QWidget *parent = nullptr);

    void setOnChanged(std::function<void(QList<StepDraft>)> onChanged);
    void setSteps(const QList<StepDraft> &steps);
    void setReadOnly(bool readOnly);
    // After a refused save: a custom step without either title says so under its English title,
    // until one is typed. Answers the first such field, none when every step has a title.
    kit::DashTextField *markMissingTitles();

    struct Card
    {
        QWidget *card = nullptr;
        QLabel *title = nullptr;
        QLabel *subtitle = nullptr;
        StepPreview *preview = nullptr;
        kit::DashTextField *titleEn = nullptr;
        kit::DashTextField *titleAr = nullptr;
        kit::DashTextField *noteEn = nullptr;
        kit::DashTextField *noteAr = nullptr;
        kit::DashIconButton *up = nullptr;
        kit::DashIconButton *down = nullptr;
        kit::DashIconButton *remove = nullptr;
    };
    [[nodiscard]] const QList<Card> &cards() const { return m_cards; }
    [[nodiscard]] QWidget *emptyBox() const { return m_empty; }
    [[nodiscard]] kit::DashButton *libraryButton() const { return m_library; }
    [[nodiscard]] kit::DashButton *customButton() const { return m_custom; }
    void openLibrary();
    // Whether every card stands (they are made a few a turn).
    [[nodiscard]] bool built() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void rebuild();
    // Makes the next card still to come; whether more are left.
    bool makeNextCard();
    void fill();
    void fillCard(int index);
    void arrange();
    void hand(QList<StepDraft> steps);
    void markTitle(int index);
    void edit(int index, const std::function<void(StepDraft &)> &change);
    void warmLibrary();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::function<void(QList<StepDraft>)> m_onChanged;
    QList<StepDraft> m_steps;
    bool m_readOnly = false;
    bool m_markTitles = false;
    QMap<QString, api::RecipeStepPreset> m_presets;
    bool m_settled = false;
    QString m_shape;
    bool m_wide = true;
    QVBoxLayout *m_list;
    QWidget *m_empty;
    QWidget *m_buttons;
    kit::DashButton *m_library;
    kit::DashButton *m_custom;
    QList<Card> m_cards;
    QPointer<QWidget> m_more;
    pages::RowPacer m_pacer;
};

// The library of presets as a modal dialog (768 wide); it finishes with the chosen step as a
// StepDraft in the result's "step" entry, none when closed.
kit::DashOverlayRoute *showStepPicker(QWidget *context, platform::ProviderContainer &container);
// The step a picker result carries.
[[nodiscard]] std::optional<StepDraft> pickedStep(const std::optional<QVariant> &result);

} // namespace velto::menu
