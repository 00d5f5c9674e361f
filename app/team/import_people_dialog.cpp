#include "team/import_people_dialog.h"

#include "team/data/attendance_errors.h"
#include "team/data/staff_query.h"
#include "team/data/team_format.h"
#include "team/employee_controls.h"

#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/gateways/export.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::team {

namespace {

// An item of the preview: a rejected row or a person, in row order.
struct ImportItem
{
    int row = 0;
    const RowError *error = nullptr;
    const NewPerson *person = nullptr;
};

std::vector<ImportItem> importItems(const PeopleParse &parse)
{
    std::vector<ImportItem> items;
    for (const RowError &error : parse.errors)
        items.push_back({error.row, &error, nullptr});
    for (const NewPerson &person : parse.people)
        items.push_back({person.row, nullptr, &person});
    std::stable_sort(items.begin(), items.end(),
                     [](const ImportItem &a, const ImportItem &b) { return a.row < b.row; });
    return items;
}

QLabel *ipLabel(const QString &text, QWidget *parent, std::optional<QColor> colour = std::nullopt,
                bool mono = false)
{
    auto *label = new QLabel(text, parent);
    label->setFont((mono ? design::DashType::mono() : design::DashType::body()).font());
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    return label;
}

QString isolated(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// What to tell the user of a pick that read nothing; none for a failure of another kind.
std::optional<QString> ipPickErrorText(const std::exception_ptr &error, const state::Translator &t)
{
    try {
        std::rethrow_exception(error);
    } catch (const state::FileReadError &unreadable) {
        return t(QStringLiteral("sulvane.importUnreadable"),
                 textArgs({{"name", isolated(unreadable.name())}}));
    } catch (const state::FormatError &notSheet) {
        return t(QStringLiteral("sulvane.importNotSpreadsheet"),
                 textArgs({{"name", isolated(notSheet.source())}}));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<> ipPick(QPointer<ImportPeopleDialog> dialog, platform::ProviderContainer *container,
                     QList<std::pair<QString, QString>> branches)
{
    const state::Translator t = container->read(state::tProvider);
    // What the dialog shows stays as it is until a file is read whole and parsed.
    try {
        const auto files = container->read(state::fileGatewayProvider);
        const QStringList extensions{QStringLiteral("xlsx"), QStringLiteral("csv")};
        // One await per statement: GCC 12 mishandles temporaries inside a co_await.
        auto picking = files->pickFile(extensions, state::kSheetFileMaxBytes);
        const state::FilePick pick = co_await std::move(picking);
        if (!dialog)
            co_return;
        if (const auto *tooLarge = std::get_if<state::PickedTooLarge>(&pick)) {
            dialog->endPicking();
            const state::DashFormat format = container->read(state::formatProvider);
            kit::DashToast::error(
                dialog,
                t(QStringLiteral("sulvane.importTooLarge"),
                  textArgs({{"name", isolated(tooLarge->name)},
                            {"limit", format.fmtNumber(double(tooLarge->maxBytes >> 20))}})));
            co_return;
        }
        const auto *picked = std::get_if<state::PickedFile>(&pick);
        if (!picked) {
            dialog->endPicking();
            co_return;
        }
        const auto exporter = container->read(state::exportGatewayProvider);
        auto reading = readSheet(*picked, *exporter);
        const boost::json::array rows = co_await std::move(reading);
        if (!dialog)
            co_return;
        auto till = container->read(state::tillPortProvider);
        dialog->m_parse = parsePeople(
            rows, branches, [till](const QString &raw) { return till->phoneCanonical(raw); });
        dialog->m_fileName = picked->name;
        dialog->m_results.clear();
        dialog->endPicking();
    } catch (...) {
        const auto error = std::current_exception();
        if (dialog) {
            dialog->endPicking();
            kit::DashToast::error(dialog, ipPickErrorText(error, t).value_or(attendanceErrorText(
                                              error, t, container->read(state::formatProvider))));
        }
    }
}

QCoro::Task<> ipRun(QPointer<ImportPeopleDialog> dialog, platform::ProviderContainer *container,
                    QPointer<QWidget> opener, PeopleParse parse, QMap<int, ImportResult> results,
                    bool salariesAllowed)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    auto &revisions = container->notifier(staffRevisionsProvider);
    const auto api = container->read(state::apiProvider);
    for (const NewPerson &person : parse.people) {
        if (results.value(person.row).ok)
            continue;
        api::CreateEmployeeRequest body;
        body.appAccess = true;
        if (salariesAllowed && person.salaryPiastres)
            body.baseSalaryPiastres = person.salaryPiastres;
        body.branchIds = {person.branchId};
        body.name = person.name;
        body.phone = person.phone;
        try {
            auto request = api->staff().createEmployee(body);
            (void)co_await std::move(request);
            results.insert(person.row, ImportResult{true, std::nullopt});
        } catch (...) {
            results.insert(
                person.row,
                ImportResult{false, attendanceErrorText(std::current_exception(), t, format)});
        }
        if (dialog) {
            dialog->m_results = results;
            dialog->apply();
        }
    }
    revisions.invalidateStaff();
    if (dialog) {
        dialog->m_busy = false;
        dialog->apply();
    }
    const auto added = std::count_if(results.cbegin(), results.cend(),
                                     [](const ImportResult &result) { return result.ok; });
    const QString done = t(QStringLiteral("sulvane.importDone"),
                           textArgs({{"added", QString::number(added)},
                                     {"total", QString::number(parse.people.size())}}));
    if (dialog)
        kit::DashToast::success(dialog, done);
    else if (opener)
        kit::DashToast::success(opener, done);
}

ImportPeopleDialog::ImportPeopleDialog(platform::ProviderContainer &container,
                                       kit::DashOverlayRoute *route, QPointer<QWidget> opener,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_opener(std::move(opener))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("import-people-dialog"));
    const state::Translator t = container.read(state::tProvider);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *fileField = new kit::DashFormField(body);
    fileField->setLabel(t(QStringLiteral("sulvane.importFile")));
    auto *fileLine = new QWidget(fileField);
    auto *line = new QHBoxLayout(fileLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    m_choose = new kit::DashButton(t(QStringLiteral("teamEmployees.chooseFile")), fileLine);
    m_choose->setObjectName(QStringLiteral("import-choose"));
    m_choose->setVariant(kit::DashButtonVariant::Outline);
    m_choose->setIcon(QStringLiteral("file-spreadsheet"));
    m_choose->setAction([this] { pick(); });
    line->addWidget(m_choose);
    m_fileLabel = teamNote(QString(), false, fileLine);
    m_fileLabel->setWordWrap(false);
    m_fileLabel->setObjectName(QStringLiteral("import-file-name"));
    line->addWidget(m_fileLabel, 1);
    fileField->setInput(fileLine, [](bool) {});
    column->addWidget(fileField);

    m_salaryNote = new QWidget(body);
    m_salaryNote->setObjectName(QStringLiteral("import-no-salary-right"));
    {
        auto *inner = new QVBoxLayout(m_salaryNote);
        inner->setContentsMargins(12, 10, 12, 10);
        auto *note
            = teamNote(t(QStringLiteral("sulvane.importNoSalaryRight")), false, m_salaryNote);
        note->setAccessibleDescription(QStringLiteral("live"));
        inner->addWidget(note);
        m_salaryNote->setStyleSheet(
            QStringLiteral("#import-no-salary-right { border: 1px solid %1; border-radius: 8px; }")
                .arg(design::VeltoTheme::of(this).colors().border.name()));
    }
    column->addWidget(m_salaryNote);
    m_preview = new QWidget(body);
    m_preview->setObjectName(QStringLiteral("import-preview"));
    new QVBoxLayout(m_preview);
    m_preview->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_preview);

    auto *close = new kit::DashButton(t(QStringLiteral("common.close")));
    close->setVariant(kit::DashButtonVariant::Ghost);
    QPointer<kit::DashOverlayRoute> guard(route);
    close->setAction([guard] {
        if (guard)
            guard->pop();
    });
    m_run = new kit::DashButton(QString());
    m_run->setObjectName(QStringLiteral("import-run"));
    m_run->setVariant(kit::DashButtonVariant::Primary);
    m_run->setIcon(QStringLiteral("upload"));
    m_run->setAction([this] { run(); });

    kit::DashSurfaceSpec surface;
    surface.title = t(QStringLiteral("sulvane.importTitle"));
    surface.subtitle = t(QStringLiteral("sulvane.importHint"));
    surface.body = body;
    surface.actions = {close, m_run};
    auto *frame = new kit::DashSurface(std::move(surface), route, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    apply();
}

int ImportPeopleDialog::pendingCount() const
{
    if (!m_parse)
        return 0;
    return int(
        std::count_if(m_parse->people.begin(), m_parse->people.end(),
                      [this](const NewPerson &person) { return !m_results.value(person.row).ok; }));
}

bool ImportPeopleDialog::salaryNoteShown() const
{
    return !m_salaryNote->isHidden();
}

void ImportPeopleDialog::pick()
{
    // One pick at a time, and none while people are being added: a second would replace the
    // rows the run is going through.
    if (m_picking || m_busy)
        return;
    m_picking = true;
    apply();
    QList<std::pair<QString, QString>> branches;
    for (const api::Branch &branch : m_branches)
        branches.append({branch.id, branch.name});
    (void)ipPick(QPointer<ImportPeopleDialog>(this), &m_container, std::move(branches));
}

void ImportPeopleDialog::endPicking()
{
    m_picking = false;
    apply();
}

void ImportPeopleDialog::run()
{
    if (!m_parse || m_busy || m_picking || pendingCount() == 0)
        return;
    m_busy = true;
    apply();
    (void)ipRun(QPointer<ImportPeopleDialog>(this), &m_container, m_opener, *m_parse, m_results,
                m_mayPay);
}

void ImportPeopleDialog::apply()
{
    if (!m_run)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_mayPay
        = m_watcher.watch(state::authzProvider).canEverywhere(QStringLiteral("hr.payroll.edit"));
    const auto branches = m_watcher.watch(state::branchesProvider);
    m_branches = branches.value() && *branches.value() ? **branches.value() : QList<api::Branch>();

    m_fileLabel->setText(m_fileName ? *m_fileName
                                    : t(QStringLiteral("teamEmployees.noFileChosen")));
    const bool anySalary
        = m_parse
          && std::any_of(m_parse->people.begin(), m_parse->people.end(),
                         [](const NewPerson &person) { return person.salaryPiastres; });
    m_salaryNote->setVisible(!m_mayPay && anySalary);
    const int pending = pendingCount();
    state::TranslateOptions count = textArgs({{"n", QString::number(pending)}});
    count.count = pending;
    m_run->setLabel(t(QStringLiteral("sulvane.importRun"), count));
    m_run->setLoading(m_busy);
    m_run->setPressEnabled(!m_busy && !m_picking && pending > 0);
    m_choose->setLoading(m_picking);
    m_choose->setPressEnabled(!m_busy && !m_picking);
    rebuildPreview();
}

void ImportPeopleDialog::rebuildPreview()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const bool phone = kit::DashBreakpoints::isPhone(this);
    // Rebuilt only when what it shows changed.
    QString shown = t.language() + QString::number(phone) + QString::number(m_mayPay)
                    + QString::number(quintptr(m_parse ? &*m_parse : nullptr))
                    + QString::number(m_branches.size());
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it)
        shown += QStringLiteral("|%1:%2").arg(it.key()).arg(it.value().ok);
    if (m_parse)
        shown += QString::number(m_parse->people.size() * 1000 + m_parse->errors.size());
    if (shown == m_previewShown)
        return;
    m_previewShown = shown;
    QLayout *layout = m_preview->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_preview->setVisible(m_parse.has_value());
    if (!m_parse)
        return;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QHash<QString, QString> branchNames;
    for (const api::Branch &branch : m_branches)
        branchNames.insert(branch.id, branch.name);
    const QColor mutedError = c.danger.lighter(120);

    const auto resultWidget = [&](const ImportItem &item, QWidget *parent) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const auto result = m_results.find(item.row);
        if (result == m_results.end()) {
            if (item.error) {
                auto *skipped
                    = ipLabel(t(QStringLiteral("sulvane.importSkipped")), box, c.textMuted);
                skipped->setFont(design::DashType::small().font());
                row->addWidget(skipped);
            }
        } else if (result->ok) {
            auto *icon = new kit::DashIcon(QStringLiteral("check-circle-2"), 16, box);
            icon->setColor(c.success);
            row->addWidget(icon);
            row->addWidget(ipLabel(t(QStringLiteral("sulvane.importAdded")), box, c.success));
        } else {
            auto *icon = new kit::DashIcon(QStringLiteral("circle-alert"), 16, box);
            icon->setColor(c.danger);
            row->addWidget(icon);
            auto *message = ipLabel(result->message.value_or(QString()), box, c.danger);
            message->setWordWrap(true);
            row->addWidget(message, 1);
        }
        row->addStretch(1);
        return box;
    };
    const auto errorText = [&](const RowError &error) {
        return t(QStringLiteral("sulvane.") + error.key,
                 textArgs({{"value", error.value.value_or(QString())}}));
    };
    const auto salaryText = [&](const NewPerson &person) {
        return m_mayPay && person.salaryPiastres ? format.fmtMoney(double(*person.salaryPiastres))
                                                 : QStringLiteral("—");
    };
    const auto phoneText = [](const NewPerson &person) {
        return QLatin1Char('+')
               + (person.phone.startsWith(QLatin1Char('+')) ? person.phone.mid(1) : person.phone);
    };

    if (!phone) {
        const auto cells = [&](QWidget *line, const std::vector<std::pair<QWidget *, int>> &parts) {
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 8, 0, 8);
            row->setSpacing(12);
            for (const auto &[widget, flex] : parts) {
                if (flex == 0) {
                    widget->setFixedWidth(24);
                    row->addWidget(widget);
                } else {
                    row->addWidget(widget, flex);
                }
            }
        };
        auto *header = new QWidget(m_preview);
        cells(header, {{ipLabel(QStringLiteral("#"), header, c.textMuted), 0},
                       {ipLabel(t(QStringLiteral("staff.name")), header, c.textMuted), 3},
                       {ipLabel(t(QStringLiteral("sulvane.whatsapp")), header, c.textMuted), 4},
                       {ipLabel(t(QStringLiteral("sulvane.branch")), header, c.textMuted), 3},
                       {ipLabel(t(QStringLiteral("sulvane.salary")), header, c.textMuted), 4},
                       {new QWidget(header), 6}});
        layout->addWidget(header);
        for (const ImportItem &item : importItems(*m_parse)) {
            auto *line = new QWidget(m_preview);
            line->setObjectName(QStringLiteral("import-row-%1").arg(item.row));
            auto *number = ipLabel(isolated(QString::number(item.row)), line, std::nullopt, true);
            if (item.error) {
                auto *text = ipLabel(errorText(*item.error), line, mutedError);
                text->setWordWrap(true);
                cells(line, {{number, 0}, {text, 14}, {resultWidget(item, line), 6}});
            } else {
                auto *salary = new design::VeltoClippedText(salaryText(*item.person), line);
                salary->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
                auto *phoneLabel
                    = ipLabel(isolated(phoneText(*item.person)), line, std::nullopt, true);
                cells(line, {{number, 0},
                             {ipLabel(item.person->name, line), 3},
                             {phoneLabel, 4},
                             {ipLabel(branchNames.value(item.person->branchId), line), 3},
                             {salary, 4},
                             {resultWidget(item, line), 6}});
            }
            layout->addWidget(line);
        }
        return;
    }
    static_cast<QVBoxLayout *>(layout)->setSpacing(8);
    for (const ImportItem &item : importItems(*m_parse)) {
        auto *card = new QWidget(m_preview);
        card->setObjectName(QStringLiteral("import-row-%1").arg(item.row));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(ipLabel(isolated(QString::number(item.row)), card, std::nullopt, true), 0,
                       Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        if (item.error) {
            texts->addWidget(ipLabel(errorText(*item.error), card, mutedError));
        } else {
            texts->addWidget(ipLabel(item.person->name, card));
            texts->addWidget(ipLabel(isolated(phoneText(*item.person)), card, std::nullopt, true));
            texts->addWidget(ipLabel(branchNames.value(item.person->branchId), card, c.textMuted));
            texts->addWidget(ipLabel(salaryText(*item.person), card, c.textMuted));
        }
        texts->addWidget(resultWidget(item, card));
        row->addLayout(texts, 1);
        layout->addWidget(card);
    }
}

kit::DashOverlayRoute *showImportPeopleDialog(QWidget *context,
                                              platform::ProviderContainer &container)
{
    QPointer<QWidget> opener(context);
    return kit::showDashDialog(
        context,
        [&container, opener](kit::DashOverlayRoute *route) {
            return new ImportPeopleDialog(container, route, opener);
        },
        true, 672);
}

} // namespace velto::team
