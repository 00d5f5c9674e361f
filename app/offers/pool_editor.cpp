#include "offers/pool_editor.h"

#include "offers/error_text.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/select.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::offers {

QStringList poolEntrySizes(const PoolEntryDraft &entry, const MenuOptions &options)
{
    if (entry.target == PoolTarget::Category)
        return entry.categoryId.isEmpty() ? QStringList()
                                          : options.categorySizeLabels(entry.categoryId);
    QStringList labels;
    if (const ItemOption *item = options.item(entry.menuItemId)) {
        for (const SizeOption &size : item->sizes)
            labels.push_back(size.label);
    }
    return labels;
}

PoolEditor::PoolEditor(const QString &name, platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_container(container)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    setAccessibleName(name);
}

void PoolEditor::change(QList<PoolEntryDraft> entries)
{
    QTimer::singleShot(0, this, [this, entries = std::move(entries)] {
        if (m_onChanged)
            m_onChanged(entries);
    });
}

void PoolEditor::show(const QList<PoolEntryDraft> &entries, const MenuOptions &options,
                      const QList<std::optional<QString>> &errors, bool enabled)
{
    m_entries = entries;
    m_options = options;
    m_enabled = enabled;
    // The rows and the add buttons go as one: a button row taken out as a bare layout left its
    // buttons standing where they were, under the rows of the next show.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_column->addWidget(m_content);
    for (int i = 0; i < entries.size(); ++i)
        column->addWidget(row(i, i < errors.size() ? errors[i] : std::nullopt));
    if (!enabled)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    auto *adds = new QHBoxLayout;
    for (const bool category : {false, true}) {
        auto *add = new kit::DashButton(t(category ? QStringLiteral("combos.slots.addCategory")
                                                   : QStringLiteral("combos.slots.addItem")));
        add->setObjectName(
            m_name + (category ? QStringLiteral("-add-category") : QStringLiteral("-add-item")));
        add->setVariant(kit::DashButtonVariant::Outline);
        add->setIcon(category ? QStringLiteral("folder-tree") : QStringLiteral("tag"));
        add->setAction([this, category] {
            QList<PoolEntryDraft> next = m_entries;
            next.push_back(
                PoolEntryDraft::empty(category ? PoolTarget::Category : PoolTarget::Item));
            change(next);
        });
        adds->addWidget(add);
    }
    adds->addStretch(1);
    column->addLayout(adds);
}

QWidget *PoolEditor::row(int index, const std::optional<QString> &error)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const PoolEntryDraft entry = m_entries[index];
    const auto edit = [this, index](std::function<void(PoolEntryDraft &)> apply) {
        QList<PoolEntryDraft> next = m_entries;
        apply(next[index]);
        change(next);
    };
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *box = new kit::DashCard(inner, nullptr, 12);
    box->setObjectName(m_name + QStringLiteral("-entry-") + entry.key);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);

    auto *target = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("item"), t(QStringLiteral("combos.choice.item"))),
         kit::dashOption(QStringLiteral("category"), t(QStringLiteral("combos.choice.category")))});
    target->setValue(entry.target == PoolTarget::Category ? QStringLiteral("category")
                                                          : QStringLiteral("item"));
    target->setControlEnabled(m_enabled);
    target->setOnChanged([edit](const QVariant &value) {
        edit([category = value.toString() == QLatin1String("category")](PoolEntryDraft &e) {
            e.target = category ? PoolTarget::Category : PoolTarget::Item;
            e.menuItemId.clear();
            e.categoryId.clear();
            e.sizeLabel.clear();
        });
    });
    line->addWidget(target);

    kit::DashSelect *picker = nullptr;
    if (entry.target == PoolTarget::Category) {
        std::vector<kit::DashOption> choices;
        for (const auto &[id, name] : m_options.categories())
            choices.push_back(kit::dashOption(id, name));
        picker = new kit::DashSelect(std::move(choices),
                                     t(QStringLiteral("combos.choice.pickCategory")));
        picker->setPlaceholder(t(QStringLiteral("combos.choice.pickCategory")));
        if (!entry.categoryId.isEmpty())
            picker->setValue(entry.categoryId);
        picker->setOnChanged([edit](const QVariant &value) {
            edit([id = value.toString()](PoolEntryDraft &e) {
                e.categoryId = id;
                e.sizeLabel.clear();
            });
        });
    } else {
        std::vector<kit::DashOption> choices;
        for (const ItemOption &item : m_options.items()) {
            kit::DashOption option = kit::dashOption(item.id, item.name);
            option.detail = format.fmtMoney(double(item.sizes.front().price));
            option.group = m_options.categoryName(item.categoryId).value_or(QString());
            choices.push_back(std::move(option));
        }
        picker
            = new kit::DashSelect(std::move(choices), t(QStringLiteral("combos.choice.pickItem")));
        picker->setPlaceholder(t(QStringLiteral("combos.choice.pickItem")));
        picker->setSearchable(true, t(QStringLiteral("common.search")));
        picker->setEmptyText(t(QStringLiteral("common.noResults")));
        if (!entry.menuItemId.isEmpty())
            picker->setValue(entry.menuItemId);
        picker->setOnChanged([edit](const QVariant &value) {
            edit([id = value.toString()](PoolEntryDraft &e) {
                e.menuItemId = id;
                e.sizeLabel.clear();
            });
        });
    }
    picker->setObjectName(m_name + QStringLiteral("-pick-") + entry.key);
    picker->setInvalid(error.has_value());
    picker->setSelectEnabled(m_enabled);
    line->addWidget(picker, 1);

    const QStringList sizes = poolEntrySizes(entry, m_options);
    if (sizes.size() >= 2) {
        std::vector<kit::DashOption> options{
            kit::dashOption(QString(), t(QStringLiteral("deals.pool.anySize")))};
        for (const QString &label : sizes)
            options.push_back(kit::dashOption(label, state::sizeName(t, label)));
        auto *size = new kit::DashSelect(std::move(options), t(QStringLiteral("deals.pool.size")));
        size->setObjectName(m_name + QStringLiteral("-size-") + entry.key);
        size->setTriggerWidth(144);
        size->setValue(entry.sizeLabel);
        size->setSelectEnabled(m_enabled);
        size->setOnChanged([edit](const QVariant &value) {
            edit([label = value.toString()](PoolEntryDraft &e) { e.sizeLabel = label; });
        });
        line->addWidget(size);
    }
    if (m_enabled) {
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("deals.pool.remove")));
        remove->setObjectName(m_name + QStringLiteral("-remove-") + entry.key);
        remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
        remove->setAction([this, index] {
            QList<PoolEntryDraft> next = m_entries;
            next.removeAt(index);
            change(next);
        });
        line->addWidget(remove);
    }
    column->addLayout(line);
    if (error)
        column->addWidget(offersErrorText(this, t(*error)));
    return box;
}

} // namespace velto::offers
