#include "team/import_people_dialog.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/employee_controls.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/live_region.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/gateways/export.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextOption>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace velto::team {

namespace {

using design::VeltoSpace;

// Rows the wide preview shows before it scrolls, so the dialog stays on screen whatever the file.
constexpr double kPreviewRowsInView = 6.5;
// Cards on a page of the phone preview.
constexpr int kPhoneCardsPerPage = 20;

// Lets go of a value on a pool thread: freeing the strings of a large file takes a while. The
// job holds the only reference.
template<typename T> void releaseOnPool(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

QLabel *importLabel(const QString &text, QWidget *parent,
                    std::optional<QColor> colour = std::nullopt, bool mono = false)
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

// A column as wide as `figures` in the figure font, with the cell's padding on both sides.
double figuresColumnWidth(const QString &figures)
{
    return std::ceil(QFontMetricsF(design::DashType::mono().font()).horizontalAdvance(figures))
           + 2 * VeltoSpace::lg;
}

QColor mutedError(const design::VeltoColors &c)
{
    return c.danger.lighter(120);
}

// What to tell the user of a pick that read nothing; none for a failure of another kind.
std::optional<QString> pickErrorText(const std::exception_ptr &error, const state::Translator &t)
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

// One line of text in a painted cell, cut at its end, standing at the given physical edge.
void paintLineText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                   const QColor &colour, bool rightToLeft, Qt::Alignment edge)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    QTextOption option(edge | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(
        kit::dashTextDirectionOf(text).value_or(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight));
    painter.drawText(rect, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()),
                     option);
    painter.restore();
}

// A line's result: nothing for a person not sent, skipped for a rejected row, else the mark and
// the words of its outcome, from the reading start.
void paintResult(QPainter &painter, const QRectF &rect, const ImportLine &line,
                 const ImportResult *result, const state::Translator &t,
                 const design::VeltoColors &c, bool rightToLeft)
{
    static const QFont smallFont = design::DashType::small().font();
    static const QFont bodyFont = design::DashType::body().font();
    const Qt::Alignment start = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    if (!result) {
        if (line.rejected)
            paintLineText(painter, rect, t(QStringLiteral("sulvane.importSkipped")), smallFont,
                          c.textMuted, rightToLeft, start);
        return;
    }
    const QColor colour = result->ok ? c.success : c.danger;
    const double icon = design::VeltoSize::icon;
    const QRectF mark(rightToLeft ? rect.right() - icon : rect.left(),
                      rect.center().y() - icon / 2.0, icon, icon);
    design::paintVeltoIcon(painter, mark,
                           result->ok ? QStringLiteral("check-circle-2")
                                      : QStringLiteral("circle-alert"),
                           colour, c.surface, rightToLeft);
    const double gap = icon + VeltoSpace::xs;
    const QRectF words = rightToLeft ? rect.adjusted(0, 0, -gap, 0) : rect.adjusted(gap, 0, 0, 0);
    paintLineText(painter, words,
                  result->ok ? t(QStringLiteral("sulvane.importAdded"))
                             : result->message.value_or(QString()),
                  bodyFont, colour, rightToLeft, start);
}

// The width paintResult needs for its longest fixed text in the translator's language: the
// mark and words of an added person, or a skipped row's note. A refusal's message may be longer;
// it is the service's and is cut.
double resultWidth(const state::Translator &t)
{
    const double added = design::VeltoSize::icon + VeltoSpace::xs
                         + QFontMetricsF(design::DashType::body().font())
                               .horizontalAdvance(t(QStringLiteral("sulvane.importAdded")));
    const double skipped = QFontMetricsF(design::DashType::small().font())
                               .horizontalAdvance(t(QStringLiteral("sulvane.importSkipped")));
    return std::ceil(std::max(added, skipped));
}

// The result line of a phone card, painted from the dialog's results when they change.
class ImportResultMark : public QWidget
{
public:
    ImportResultMark(std::function<void(QPainter &, const QRectF &)> paint, QWidget *parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setFixedHeight(design::VeltoSize::iconLg);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter &, const QRectF &)> m_paint;
};

} // namespace

QCoro::Task<> pickPeopleFile(QPointer<ImportPeopleDialog> dialog,
                             platform::ProviderContainer *container,
                             QList<std::pair<QString, QString>> branches)
{
    const state::Translator t = container->read(state::tProvider);
    // What the dialog shows stays as it is until a file is read whole and checked.
    try {
        const auto files = container->read(state::fileGatewayProvider);
        const QStringList extensions{QStringLiteral("xlsx"), QStringLiteral("csv")};
        // One await per statement: GCC 12 mishandles temporaries inside a co_await.
        auto picking = files->pickFile(extensions, state::kSheetFileMaxBytes);
        state::FilePick pick = co_await std::move(picking);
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
        auto *picked = std::get_if<state::PickedFile>(&pick);
        if (!picked) {
            dialog->endPicking();
            co_return;
        }
        const QString fileName = picked->name;
        const auto exporter = container->read(state::exportGatewayProvider);
        auto till = container->read(state::tillPortProvider);
        // A rule asked before the native library is in takes the library on the asking thread:
        // asked once here, that is this one and not the pool's.
        (void)till->phoneCanonical(QString());
        auto reading = readPeople(std::move(*picked), *exporter, std::move(branches),
                                  [till](const QString &raw) { return till->phoneCanonical(raw); });
        PeopleRead read = co_await std::move(reading);
        // Closed meanwhile: the rows go unshown.
        if (!dialog) {
            releaseOnPool(std::move(read));
            co_return;
        }
        dialog->showRead(fileName, std::move(read));
    } catch (...) {
        const auto error = std::current_exception();
        if (dialog) {
            dialog->endPicking();
            kit::DashToast::error(dialog, pickErrorText(error, t).value_or(teamErrorText(
                                              error, t, container->read(state::formatProvider))));
        }
    }
}

QCoro::Task<pages::FormSaved> createPerson(QPointer<ImportPeopleDialog> dialog,
                                           std::shared_ptr<const PeopleParse> parse,
                                           qsizetype index, bool salariesAllowed,
                                           std::shared_ptr<api::DashboardApi> api)
{
    const NewPerson &person = parse->people[index];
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
    } catch (...) {
        // The row turns to failed as it goes; the host tells the run's failures once at its end.
        if (dialog)
            dialog->recordResult(
                person.row,
                ImportResult{false,
                             teamErrorText(std::current_exception(),
                                           dialog->m_container.read(state::tProvider),
                                           dialog->m_container.read(state::formatProvider))});
        throw;
    }
    if (dialog)
        dialog->recordResult(person.row, ImportResult{true, std::nullopt});
    co_return pages::FormSaved{};
}

namespace {

pages::FormHostSpec importHost(QPointer<QWidget> opener)
{
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("import-people-dialog");
    spec.stale = stale::staff();
    // Closed while people are still being added: the end is told on the page that opened it.
    spec.toastFallback = std::move(opener);
    return spec;
}

pages::FormDialogSpec importFrame(const state::Translator &t)
{
    pages::FormDialogSpec spec;
    spec.title = t(QStringLiteral("sulvane.importTitle"));
    spec.description = t(QStringLiteral("sulvane.importHint"));
    spec.cancelLabel = t(QStringLiteral("common.close"));
    spec.cancelVariant = kit::DashButtonVariant::Ghost;
    spec.saveKey = QStringLiteral("import-run");
    return spec;
}

const pages::DeclaredDialog kOpens("import-people-dialog", "/staff/employees", "employees-import");
} // namespace

ImportPeopleDialog::ImportPeopleDialog(platform::ProviderContainer &container,
                                       kit::DashOverlayRoute *route, QPointer<QWidget> opener,
                                       QWidget *parent)
    : FormDialog(container, route, state::FormSpec{}, importHost(std::move(opener)),
                 importFrame(container.read(state::tProvider)), parent)
{
    const state::Translator t = container.read(state::tProvider);
    // The form declares no field: the rows come from the file.
    form()->hide();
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
    auto *previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new kit::DashDataTable(m_preview);
    m_table->setObjectName(QStringLiteral("import-preview-table"));
    m_table->setHideColumnMenu(true);
    m_table->setPageSize(kPhoneCardsPerPage);
    m_table->installEventFilter(this);
    m_table->setPhoneCard([this](int line) { return phoneCard(line); });
    // The rows scroll inside the preview past a few, the dialog's height staying what it is.
    m_table->grid()->setMaximumHeight(kit::DashTableGrid::kHeaderHeight
                                      + int(kPreviewRowsInView * kit::DashTableGrid::kRowPitch));
    previewLayout->addWidget(m_table);
    column->addWidget(m_preview);
    this->column()->addWidget(body);

    m_run = saveButton();
    m_run->setIcon(QStringLiteral("upload"));
    apply();
}

ImportPeopleDialog::~ImportPeopleDialog()
{
    // The table draws from the rows: it goes before they do.
    delete m_table;
    m_table = nullptr;
    if (m_parse)
        releaseOnPool(PeopleRead{std::move(*m_parse), std::move(m_lines), m_anySalary});
    releaseOnPool(std::move(m_results));
    releaseOnPool(std::move(m_writes));
}

int ImportPeopleDialog::pendingCount() const
{
    return m_parse ? int(m_parse->people.size()) - m_added : 0;
}

bool ImportPeopleDialog::salaryNoteShown() const
{
    return !m_salaryNote->isHidden();
}

void ImportPeopleDialog::pick()
{
    // One pick at a time, and none while people are being added: a second would replace the
    // rows the run is going through. The pick holds off both until its file is read and checked.
    if (m_picking || busy())
        return;
    m_picking = true;
    apply();
    QList<std::pair<QString, QString>> branches;
    for (const api::Branch &branch : staffBranches(m_branches, {}))
        branches.append({branch.id, branch.name});
    platform::runDetached(
        pickPeopleFile(QPointer<ImportPeopleDialog>(this), &m_container, std::move(branches)),
        "import the people");
}

void ImportPeopleDialog::endPicking()
{
    m_picking = false;
    apply();
}

void ImportPeopleDialog::showRead(QString fileName, PeopleRead read)
{
    if (m_parse)
        releaseOnPool(PeopleRead{std::move(*m_parse), std::move(m_lines), m_anySalary});
    releaseOnPool(std::exchange(m_results, {}));
    m_parse = std::move(read.parse);
    m_lines = std::move(read.lines);
    m_anySalary = read.anySalary;
    ++m_reads;
    m_fileName = std::move(fileName);
    m_added = 0;
    endPicking();
}

void ImportPeopleDialog::recordResult(int row, ImportResult result)
{
    const auto before = m_results.constFind(row);
    const bool wasAdded = before != m_results.cend() && before->ok;
    m_added += int(result.ok) - int(wasAdded);
    m_results.insert(row, std::move(result));
    apply();
}

void ImportPeopleDialog::run()
{
    press();
}

bool ImportPeopleDialog::prepare()
{
    return m_parse && !m_picking && pendingCount() > 0;
}

std::optional<pages::FormSave> ImportPeopleDialog::saving()
{
    if (!m_writes || m_writesRead != m_reads || m_writesMayPay != m_mayPay) {
        // The people still to add, each its own create; a row's retry resends only that row.
        auto parse = std::make_shared<const PeopleParse>(*m_parse);
        std::vector<pages::FormWrite> writes;
        const QPointer<ImportPeopleDialog> self(this);
        const bool mayPay = m_mayPay;
        const state::Translator t = m_container.read(state::tProvider);
        for (qsizetype index = 0; index < parse->people.size(); ++index) {
            const int row = parse->people[index].row;
            if (m_results.value(row).ok)
                continue;
            writes.push_back({{},
                              [self, parse, index, mayPay](std::shared_ptr<api::DashboardApi> api,
                                                           boost::json::object) {
                                  return createPerson(self, parse, index, mayPay, std::move(api));
                              },
                              t(QStringLiteral("sulvane.importRow"),
                                textArgs({{"row", isolated(QString::number(row))}}))});
        }
        if (m_writes)
            releaseOnPool(std::move(*m_writes));
        m_writes = pages::severalWrites(std::move(writes), pages::FormWritesMode::EachOnItsOwn);
        m_writesRead = m_reads;
        m_writesMayPay = mayPay;
    }
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto total = std::size_t(m_parse->people.size());
    m_spec.successText
        = t(QStringLiteral("sulvane.importDone"),
            textArgs({{"added", QString::number(total)}, {"total", QString::number(total)}}));
    m_spec.errorText = [t, format](const std::exception_ptr &failure) {
        return teamErrorText(failure, t, format);
    };
    // Every pending person was tried: those not failed are in.
    m_spec.writesFailedTitle = [t, total](std::size_t, std::size_t failed) {
        const std::size_t added = total - std::min(total, failed);
        return t(QStringLiteral("sulvane.importDone"),
                 textArgs({{"added", QString::number(added)}, {"total", QString::number(total)}}));
    };
    return m_writes;
}

bool ImportPeopleDialog::editsToLose() const
{
    // A run under way goes on when the dialog closes; rows not yet added would be dropped.
    return !busy() && pendingCount() > 0;
}

void ImportPeopleDialog::stateChanged()
{
    FormDialog::stateChanged();
    apply();
}

void ImportPeopleDialog::finished(const QString &toast)
{
    // Closed before the answer came: the host's own telling, the opener's page only.
    if (closed()) {
        FormDialog::finished(toast);
        return;
    }
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
    apply();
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
    const bool salaryNote = !m_mayPay && m_parse && m_anySalary;
    // A live region: told when a parse brings it up.
    if (salaryNote && m_salaryNote->isHidden())
        kit::dashAnnounce(m_salaryNote);
    m_salaryNote->setVisible(salaryNote);
    const int pending = pendingCount();
    state::TranslateOptions count = textArgs({{"n", QString::number(pending)}});
    count.count = pending;
    m_run->setLabel(t(QStringLiteral("sulvane.importRun"), count));
    m_run->setLoading(busy());
    m_run->setPressEnabled(!busy() && !m_picking && pending > 0);
    m_choose->setLoading(m_picking);
    m_choose->setPressEnabled(!busy() && !m_picking);
    updatePreview();
}

void ImportPeopleDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The preview's layout follows the window's width, which can change while the dialog's
    // does not.
    if (QWidget *top = window(); top != this)
        top->installEventFilter(this);
}

bool ImportPeopleDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The table swaps its grid for cards in its own resize, which comes before the window's
    // reaches a filter: the cards must be paged by then.
    if (event->type() == QEvent::Resize && (watched == window() || watched == m_table)
        && kit::DashBreakpoints::isPhone(this) != m_phonePreview)
        updatePreview();
    return QWidget::eventFilter(watched, event);
}

void ImportPeopleDialog::updatePreview()
{
    m_preview->setVisible(m_parse.has_value());
    const bool phone = kit::DashBreakpoints::isPhone(this);
    const state::Translator t = m_container.read(state::tProvider);
    // The rows are set again only when what they show changed; a result only repaints them.
    QString shown = t.language() + QString::number(phone) + QString::number(m_mayPay)
                    + QString::number(m_parse ? m_reads : -1);
    for (const api::Branch &branch : m_branches)
        shown += QLatin1Char('|') + branch.id + QLatin1Char('=') + branch.name;
    if (shown == m_previewShown) {
        m_preview->update();
        return;
    }
    m_previewShown = shown;
    m_phonePreview = phone;
    if (!m_parse) {
        m_table->setRows(0, {});
        return;
    }
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto branchNames = std::make_shared<QHash<QString, QString>>();
    for (const api::Branch &branch : m_branches)
        branchNames->insert(branch.id, branch.name);
    const bool mayPay = m_mayPay;
    const auto person = [this](int line) -> const NewPerson * {
        const ImportLine &at = m_lines[std::size_t(line)];
        return at.rejected ? nullptr : &m_parse->people[at.index];
    };
    const auto errorText = [this, t](int line) {
        const RowError &error = m_parse->errors[m_lines[std::size_t(line)].index];
        return t(QStringLiteral("sulvane.") + error.key,
                 textArgs({{"value", error.value.value_or(QString())}}));
    };

    kit::DashColumn number;
    number.key = QStringLiteral("row");
    number.label = QStringLiteral("#");
    number.numeric = true;
    number.align = kit::DashAlign::Start;
    number.toggleable = false;
    number.value
        = [this](int line) { return isolated(QString::number(m_lines[std::size_t(line)].row)); };
    // As wide as the file's last row number, in figures.
    const int lastRow = m_lines.empty() ? 0 : m_lines.back().row;
    number.width = figuresColumnWidth(QString(QString::number(lastRow).size(), QLatin1Char('0')));

    kit::DashColumn name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("staff.name"));
    name.flex = 4;
    name.toggleable = false;
    name.value = [person, errorText](int line) {
        const NewPerson *at = person(line);
        return at ? at->name : errorText(line);
    };
    // A rejected row's reason stands across the person's columns.
    name.span = [person](int line) { return person(line) ? 0 : 3; };
    name.paint = [person, errorText](QPainter &painter, const QRectF &cell, int line,
                                     const kit::DashCellContext &context) {
        static const QFont bodyFont = design::DashType::body().font();
        const Qt::Alignment start = context.rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        const NewPerson *at = person(line);
        paintLineText(painter, cell, at ? at->name : errorText(line), bodyFont,
                      at ? context.colors->text : mutedError(*context.colors), context.rightToLeft,
                      start);
    };

    kit::DashColumn whatsapp;
    whatsapp.key = QStringLiteral("phone");
    whatsapp.label = t(QStringLiteral("sulvane.whatsapp"));
    // A canonical Egyptian mobile whole, in figures.
    whatsapp.width = figuresColumnWidth(QStringLiteral("+201012345678"));
    whatsapp.numeric = true;
    whatsapp.align = kit::DashAlign::Start;
    whatsapp.toggleable = false;
    whatsapp.value = [person](int line) {
        const NewPerson *at = person(line);
        if (!at)
            return QString();
        const QString digits
            = at->phone.startsWith(QLatin1Char('+')) ? at->phone.mid(1) : at->phone;
        return isolated(QLatin1Char('+') + digits);
    };

    kit::DashColumn branch;
    branch.key = QStringLiteral("branch");
    branch.label = t(QStringLiteral("sulvane.branch"));
    branch.flex = 3;
    branch.toggleable = false;
    branch.value = [person, branchNames](int line) {
        const NewPerson *at = person(line);
        return at ? branchNames->value(at->branchId) : QString();
    };

    kit::DashColumn salary;
    salary.key = QStringLiteral("salary");
    salary.label = t(QStringLiteral("sulvane.salary"));
    salary.flex = 3;
    salary.minWidth = 112;
    salary.align = kit::DashAlign::End;
    salary.toggleable = false;
    salary.value = [person, format, mayPay](int line) {
        const NewPerson *at = person(line);
        if (!at)
            return QString();
        return mayPay && at->salaryPiastres ? format.fmtMoney(*at->salaryPiastres)
                                            : QStringLiteral("—");
    };

    kit::DashColumn outcome;
    outcome.key = QStringLiteral("result");
    outcome.flex = 4;
    // Never less than its words: a share of what the other columns leave cut "Added" in Arabic.
    outcome.minWidth = std::max(outcome.minWidth, resultWidth(t) + 2 * VeltoSpace::lg);
    outcome.toggleable = false;
    outcome.searchable = false;
    outcome.paint = [this, t](QPainter &painter, const QRectF &cell, int line,
                              const kit::DashCellContext &context) {
        const ImportLine &at = m_lines[std::size_t(line)];
        const auto result = m_results.constFind(at.row);
        paintResult(painter, cell, at, result == m_results.cend() ? nullptr : &*result, t,
                    *context.colors, context.rightToLeft);
    };

    m_table->setRowLabel([this, nameOf = name.value](int line) {
        return QStringLiteral("%1 %2").arg(m_lines[std::size_t(line)].row).arg(nameOf(line));
    });
    // Another file: its first page. Its rows go before the columns that read the new lines
    // come, or the table measures the new columns over the old file's rows.
    if (m_tableReads != m_reads) {
        m_tableReads = m_reads;
        m_table->setRows(0, {});
    }
    // Paged on a phone, before anything else: a card list of every row would be one widget each.
    if (phone)
        m_table->setLoadMore(std::nullopt);
    m_table->setColumns({number, name, whatsapp, branch, salary, outcome});
    // Every row in one list on a wide window: the grid paints only those in view.
    if (!phone)
        m_table->setLoadMore(kit::DashLoadMore{});
    m_table->setRows(int(m_lines.size()), {});
}

QWidget *ImportPeopleDialog::phoneCard(int line)
{
    const ImportLine &at = m_lines[std::size_t(line)];
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(VeltoSpace::lg);
    row->addWidget(importLabel(isolated(QString::number(at.row)), content, std::nullopt, true), 0,
                   Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(VeltoSpace::xs);
    if (at.rejected) {
        const RowError &error = m_parse->errors[at.index];
        auto *text = importLabel(t(QStringLiteral("sulvane.") + error.key,
                                   textArgs({{"value", error.value.value_or(QString())}})),
                                 content, mutedError(c));
        text->setWordWrap(true);
        texts->addWidget(text);
    } else {
        const NewPerson &person = m_parse->people[at.index];
        QString branchName;
        for (const api::Branch &branch : m_branches) {
            if (branch.id == person.branchId)
                branchName = branch.name;
        }
        const QString digits
            = person.phone.startsWith(QLatin1Char('+')) ? person.phone.mid(1) : person.phone;
        texts->addWidget(importLabel(person.name, content));
        texts->addWidget(
            importLabel(isolated(QLatin1Char('+') + digits), content, std::nullopt, true));
        texts->addWidget(importLabel(branchName, content, c.textMuted));
        texts->addWidget(importLabel(m_mayPay && person.salaryPiastres
                                         ? format.fmtMoney(*person.salaryPiastres)
                                         : QStringLiteral("—"),
                                     content, c.textMuted));
    }
    texts->addWidget(new ImportResultMark(
        [this, line, t](QPainter &painter, const QRectF &rect) {
            const ImportLine &shown = m_lines[std::size_t(line)];
            const auto result = m_results.constFind(shown.row);
            paintResult(painter, rect, shown, result == m_results.cend() ? nullptr : &*result, t,
                        design::VeltoTheme::of(this).colors(),
                        layoutDirection() == Qt::RightToLeft);
        },
        content));
    row->addLayout(texts, 1);
    auto *card = new kit::DashCard(content, nullptr, VeltoSpace::lg);
    card->setPressEnabled(false);
    card->setObjectName(QStringLiteral("import-row-%1").arg(at.row));
    return card;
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
