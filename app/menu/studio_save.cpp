// The studio's save: one request per unsaved section in a fixed order, each from the drafts
// taken when the save started, each section's baseline moved after its own request.
#include "menu/studio_page.h"

#include "kit/save_bar.h"
#include "menu/data/menu_queries.h"
#include "menu/data/studio_item_form.h"
#include "menu/data/studio_queries.h"
#include "menu/data/studio_steps.h"
#include "menu/studio_grid.h"
#include "menu/studio_meal.h"
#include "menu/studio_modifiers.h"
#include "menu/studio_preview.h"
#include "menu/studio_sections.h"
#include "menu/studio_sizes.h"
#include "menu/studio_steps.h"

#include "pages/form_view.h"
#include "platform/future.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/recipes.h"
#include "api/client/uploads.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"
#include "state/session/org_selection.h"

#include "design/theme.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace velto::menu {

namespace {

QString studioProblemText(const state::Translator &t, const StudioProblem &problem)
{
    state::TranslateOptions options;
    for (auto it = problem.vars.constBegin(); it != problem.vars.constEnd(); ++it)
        options.args[it.key().toStdString()] = it.value().toStdString();
    return t(problem.key, options);
}

} // namespace

struct MenuStudioPage::SaveJob
{
    QString itemId;
    ItemDraft draft;
    GridBlocks sizes;
    QList<StepDraft> steps;
    QList<AttachDraft> modifiers;
    QList<OptionRow> options;
    bool itemFieldsDirty = false;
    bool itemDirty = false;
    bool removeImage = false;
    std::optional<kit::DashPickedFile> pickedImage;
    bool sizesDirty = false;
    QStringList recipeDirtyKeys;
    bool stepsDirty = false;
    bool modifiersDirty = false;
    bool optionsDirty = false;
    bool canEditRecipes = false;
    bool canEditItems = false;
    std::optional<QString> recipeSourceItemId;
};

void MenuStudioPage::save()
{
    if (!m_studio || m_saving || !m_seededId)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // The basics' own checks show under their fields, the first focused; the first problem of
    // all the sections is told in a toast.
    if (!m_itemForm->valid()) {
        (void)m_itemForm->beginSubmit();
        if (m_itemSection)
            m_itemSection->formView()->focusFirstError();
    }
    if (const auto problem = validateStudio(m_sizes, m_draft, m_options, m_steps, m_modifiers)) {
        kit::DashToast::error(this, studioProblemText(t, *problem));
        // A step's missing title is also told under its field, brought into view.
        if (problem->key == QLatin1String("menu.studio.validate.stepName") && m_stepsSection) {
            if (kit::DashTextField *field = m_stepsSection->markMissingTitles()) {
                if (QScrollArea *area = kit::enclosingScrollArea(field))
                    area->ensureWidgetVisible(field);
                field->input()->focusEditor();
            }
        }
        return;
    }
    if (!m_itemForm->valid())
        return;
    const state::Authz authz = m_container.read(state::authzProvider);
    SaveJob job;
    job.itemId = m_itemId;
    job.draft = m_draft;
    job.sizes = m_sizes;
    job.steps = m_steps;
    job.modifiers = m_modifiers;
    job.options = m_options;
    job.itemFieldsDirty = itemFieldsDirty();
    job.itemDirty = itemDirty();
    job.removeImage = m_removeImage;
    job.pickedImage = m_pickedImage;
    job.sizesDirty = sizesDirty();
    job.recipeDirtyKeys = recipeDirtyKeys();
    job.stepsDirty = stepsDirty();
    job.modifiersDirty = modifiersDirty();
    job.optionsDirty = optionsDirty();
    job.canEditRecipes = authz.can(QStringLiteral("recipes.edit"));
    job.canEditItems = authz.can(QStringLiteral("menu.items.edit"));
    job.recipeSourceItemId = m_studio->recipeSourceItemId;
    m_saving = true;
    refresh();
    platform::runDetached(runSave(QPointer<MenuStudioPage>(this), &m_container, std::move(job)),
                          "save");
}

QCoro::Task<> MenuStudioPage::runSave(QPointer<MenuStudioPage> self,
                                      platform::ProviderContainer *container, SaveJob job)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    if (job.itemDirty && (job.itemFieldsDirty || job.removeImage)) {
        try {
            co_await api->menu().updateMenuItem(itemPayload(job.draft, job.removeImage),
                                                job.itemId);
        } catch (...) {
            // A refusal naming one of the basics' fields shows under it too.
            if (self) {
                const std::optional<QString> field
                    = self->m_itemForm->submitFailed(std::current_exception());
                if (field && self->m_itemSection)
                    self->m_itemSection->formView()->focusField(*field);
            }
            saveFailed(self, t, t(QStringLiteral("menu.studio.basics.title")));
            co_return;
        }
    }
    if (job.itemDirty && job.pickedImage) {
        api::UploadImageMultipart upload;
        upload.file.filename = job.pickedImage->name;
        upload.file.bytes = job.pickedImage->bytes;
        upload.file.contentType = job.pickedImage->mimeType;
        try {
            (void)co_await api->uploads().uploadMenuItemImage(job.itemId, std::move(upload));
        } catch (...) {
            saveFailed(self, t, t(QStringLiteral("menu.studio.basics.title")));
            co_return;
        }
    }
    if (job.itemDirty && self) {
        // What was sent is what is stored; typing since stays unsaved.
        self->m_seedItem = job.draft;
        self->m_itemForm->load(studioItemRecord(job.draft));
        self->m_draft = studioItemOf(*self->m_itemForm, self->m_seedItem);
        // A picture picked or removed while the save ran is still to be saved.
        const bool samePick = self->m_pickedImage.has_value() == job.pickedImage.has_value()
                              && (!job.pickedImage
                                  || (self->m_pickedImage->bytes == job.pickedImage->bytes
                                      && self->m_pickedImage->name == job.pickedImage->name));
        if (samePick && self->m_removeImage == job.removeImage) {
            self->dropStagedImage();
            self->showImage();
        }
        self->refresh();
    }

    if (job.sizesDirty || !job.recipeDirtyKeys.isEmpty()) {
        QMap<QString, QString> idByLabel;
        try {
            const api::StudioAggregate stored
                = co_await api->menu().putSizes(sizesPayload(job.sizes), job.itemId);
            for (const api::SizeOut &size : stored.sizes)
                idByLabel.insert(size.label, size.id);
        } catch (...) {
            saveFailed(self, t, t(QStringLiteral("menu.studio.sections.sizesTitle")));
            co_return;
        }
        if (self) {
            self->m_pristine.sizes = sizesSig(job.sizes);
            // New columns take the ids the service gave their labels.
            GridBlocks current;
            for (const GridBlockPtr &block : self->m_sizes) {
                const auto id = idByLabel.constFind(block->label.trimmed());
                current << (!block->id && id != idByLabel.constEnd() ? sizeOf(block).withId(*id)
                                                                     : block);
            }
            self->setSizes(current);
        }
        for (const GridBlockPtr &block : job.sizes) {
            if (block->id && !job.recipeDirtyKeys.contains(block->key))
                continue;
            const auto sizeId = idByLabel.constFind(block->label.trimmed());
            if (sizeId == idByLabel.constEnd() || job.recipeSourceItemId)
                continue;
            try {
                co_await api->menu().putSizeRecipe(recipePayload(block->lines), *sizeId);
            } catch (...) {
                state::TranslateOptions labelled;
                labelled.args["label"] = block->label.trimmed().toStdString();
                saveFailed(self, t, t(QStringLiteral("menu.studio.sectionRecipeFor"), labelled));
                co_return;
            }
            if (self) {
                self->m_pristine.recipes.insert(block->key, ownRecipeSig(block->lines));
                self->setSizes(self->m_sizes);
            }
        }
    }

    if (job.stepsDirty && job.canEditRecipes) {
        try {
            co_await api->recipes().putRecipeSteps(stepsPayload(job.steps), job.itemId);
        } catch (...) {
            saveFailed(self, t, t(QStringLiteral("menu.studio.sectionSteps")));
            co_return;
        }
        if (self)
            self->m_pristine.steps = stepsSig(job.steps);
    }

    if (job.modifiersDirty) {
        try {
            co_await api->menu().putModifierGroups(modifiersPayload(job.modifiers), job.itemId);
        } catch (...) {
            saveFailed(self, t, t(QStringLiteral("menu.studio.tabs.modifiers")));
            co_return;
        }
        if (self)
            self->m_pristine.modifiers = modifiersSig(job.modifiers);
    }

    if (job.optionsDirty && job.canEditItems) {
        try {
            co_await api->menu().putItemOptions(optionsPayload(job.options), job.itemId);
        } catch (...) {
            saveFailed(self, t, t(QStringLiteral("menu.studio.tabs.options")));
            co_return;
        }
        if (self)
            self->m_pristine.options = optionsSig(job.options);
    }

    state::markStale(*container, stale::studio());
    state::markStale(*container, stale::catalog());
    if (self)
        kit::DashToast::success(self, t(QStringLiteral("common.savedChanges")));
    saveEnded(self);
}

void MenuStudioPage::saveFailed(const QPointer<MenuStudioPage> &self, const state::Translator &t,
                                const QString &section)
{
    if (!self)
        return;
    state::TranslateOptions options;
    options.args["section"] = section.toStdString();
    options.args["error"] = state::requestErrorText(std::current_exception(), t).toStdString();
    kit::DashToast::error(self, t(QStringLiteral("menu.studio.saveFailedIn"), options));
    saveEnded(self);
}

void MenuStudioPage::saveEnded(const QPointer<MenuStudioPage> &self)
{
    if (!self)
        return;
    self->m_saving = false;
    self->refresh();
}

} // namespace velto::menu
