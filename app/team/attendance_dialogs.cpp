#include "team/attendance_dialogs.h"

#include "team/data/approvals_queries.h"
#include "team/data/attendance_data.h"
#include "team/data/attendance_errors.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/time.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

constexpr int kCorrectDialogWidth = 512;

struct AcBaseline
{
    QString in;
    QString out;
    QString status;
};

QString acJoined(const state::FormDraft &draft, const char *side)
{
    const QString prefix = QString::fromLatin1(side);
    return joinDateTime(draft.text(prefix + QStringLiteral("_date")),
                        draft.text(prefix + QStringLiteral("_time")));
}

state::FormSpec acForm(std::shared_ptr<AcBaseline> baseline)
{
    std::vector<state::FieldOption> statuses;
    for (const char *code : {"present", "late", "half_day", "absent", "on_leave"})
        statuses.push_back(state::fieldOption(QString::fromLatin1(code),
                                              QStringLiteral("staff.att_") + QLatin1String(code)));
    // A stored punch cannot be emptied here: an empty time means "unchanged" to the service.
    const auto kept = [baseline](const char *side) {
        return [baseline, side](const QVariant &,
                                const state::FormDraft &draft) -> std::optional<QString> {
            const QString stored
                = QString::fromLatin1(side) == u"in" ? baseline->in : baseline->out;
            if (!stored.isEmpty() && acJoined(draft, side).isEmpty())
                return QStringLiteral("staff.storedTimeStays");
            return std::nullopt;
        };
    };
    state::FormSpec spec;
    spec.fields = {
        state::dateField(QStringLiteral("in_date"), QStringLiteral("staff.checkIn")),
        state::timeField(QStringLiteral("in_time"), QStringLiteral("staff.checkInTime"))
            .check(kept("in")),
        state::dateField(QStringLiteral("out_date"), QStringLiteral("staff.checkOut")),
        state::timeField(QStringLiteral("out_time"), QStringLiteral("staff.checkOutTime"))
            .check([kept](const QVariant &value,
                          const state::FormDraft &draft) -> std::optional<QString> {
                if (auto refusal = kept("out")(value, draft))
                    return refusal;
                if (!outAfterIn(acJoined(draft, "in"), acJoined(draft, "out")))
                    return QStringLiteral("staff.outBeforeIn");
                return std::nullopt;
            }),
        state::selectField(QStringLiteral("status"), QStringLiteral("staff.attendanceStatus"),
                           statuses),
        state::textField(QStringLiteral("reason"), QStringLiteral("staff.reason"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("staff.reasonRequired");
                return std::nullopt;
            })
            .placeholder(QStringLiteral("staff.correctionReason")),
    };
    for (state::FormField &field : spec.fields)
        field.sent = false; // the correction's body is built from the baseline
    spec.sideBySide = {{{QStringLiteral("in_date"), QStringLiteral("in_time")}},
                       {{QStringLiteral("out_date"), QStringLiteral("out_time")}}};
    return spec;
}

class AttendanceCorrectDialog final : public pages::FormDialog
{
public:
    AttendanceCorrectDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                            api::AttendanceRecord record, AttendanceFilter listKey,
                            std::string zone, std::shared_ptr<AcBaseline> baseline)
        : FormDialog(container, route, acForm(baseline), host(container), frame(container, record))
        , m_record(std::move(record))
        , m_listKey(std::move(listKey))
        , m_zone(std::move(zone))
        , m_baseline(std::move(baseline))
    {
        setObjectName(QStringLiteral("attendance-correct"));
        AttendanceCorrectDialog::follow();
    }

protected:
    std::optional<pages::FormSave> saving() override
    {
        auto &rules = *m_container.read(state::timePortProvider);
        api::CorrectRecordRequest body;
        const auto side = [&](const char *name, const QString &stored,
                              std::optional<api::ApiDateTime> &member, const char *wire) {
            const QString now = acJoined(draft(), name);
            if (now != stored)
                member = fromZonedInput(rules, now, m_zone);
            if (!member)
                body.explicitNulls.append(QString::fromLatin1(wire));
        };
        side("in", m_baseline->in, body.checkInAt, "check_in_at");
        side("out", m_baseline->out, body.checkOutAt, "check_out_at");
        body.reason = draft().text(QStringLiteral("reason")).trimmed();
        const QString status = draft().text(QStringLiteral("status"));
        if (status != m_baseline->status)
            body.status = status;
        else
            body.explicitNulls.append(QStringLiteral("status"));
        return pages::FormSave(
            [body, id = m_record.id](std::shared_ptr<api::DashboardApi> api,
                                     boost::json::object) -> QCoro::Task<pages::FormSaved> {
                auto call = api->staff().correctRecord(body, id);
                (void)co_await std::move(call);
                co_return pages::FormSaved{};
            });
    }

private:
    static pages::FormHostSpec host(platform::ProviderContainer &container)
    {
        pages::FormHostSpec spec;
        spec.name = QStringLiteral("attendance-correct");
        spec.stale = state::StalePaths{QStringLiteral("/staff/attendance")};
        spec.successText
            = container.read(state::tProvider)(QStringLiteral("staff.recordCorrected"));
        platform::ProviderContainer *held = &container;
        spec.errorText = [held](const std::exception_ptr &failure) {
            return attendanceErrorText(failure, held->read(state::tProvider),
                                       held->read(state::formatProvider));
        };
        return spec;
    }

    static pages::FormDialogSpec frame(platform::ProviderContainer &container,
                                       const api::AttendanceRecord &record)
    {
        pages::FormDialogSpec spec;
        spec.title = container.read(state::tProvider)(QStringLiteral("staff.correctRecord"));
        spec.hint = state::isolate(record.employeeName.value_or(QString())) + QStringLiteral(" · ")
                    + record.businessDate;
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        spec.spacing = 12;
        return spec;
    }

    // The record as the page's list now has it, until the first edit.
    void follow() override
    {
        const auto list = m_watcher.watch(attendanceListProvider(m_listKey));
        api::AttendanceRecord fresh = m_record;
        if (list.value()) {
            for (const api::AttendanceRecord &r : *list.value()) {
                if (r.id == m_record.id)
                    fresh = r;
            }
        }
        if (touched())
            return;
        auto &rules = *m_container.read(state::timePortProvider);
        m_baseline->in = toZonedInput(rules, fresh.checkInAt, m_zone);
        m_baseline->out = toZonedInput(rules, fresh.checkOutAt, m_zone);
        m_baseline->status = fresh.status;
        const auto put = [this](const char *side, const QString &stamp) {
            const QString prefix = QString::fromLatin1(side);
            fill(prefix + QStringLiteral("_date"), stamp.left(10));
            fill(prefix + QStringLiteral("_time"), stamp.mid(11, 5));
        };
        put("in", m_baseline->in);
        put("out", m_baseline->out);
        fill(QStringLiteral("status"), fresh.status);
    }

    api::AttendanceRecord m_record;
    AttendanceFilter m_listKey;
    std::string m_zone;
    std::shared_ptr<AcBaseline> m_baseline;
};

} // namespace

kit::DashOverlayRoute *showAttendanceCorrectDialog(QWidget *context,
                                                   platform::ProviderContainer &container,
                                                   const api::AttendanceRecord &record,
                                                   const AttendanceFilter &listKey,
                                                   const std::string &zone)
{
    return pages::showFormDialog(
        context,
        [&container, record, listKey, zone](kit::DashOverlayRoute *route) {
            return new AttendanceCorrectDialog(container, route, record, listKey, zone,
                                               std::make_shared<AcBaseline>());
        },
        kCorrectDialogWidth);
}

} // namespace velto::team
