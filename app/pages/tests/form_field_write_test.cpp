// A field saved the moment it changes, on the form host: one write of a field at a time, under a
// key its retries keep; once taken the field is the record's and leaving loses nothing; a failure
// puts the field back with the reason under it. A field a read fills on the user's press.
#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/testing/run_task.h"
#include "state/testing/stale_log.h"

#include "platform/widgets/providers.h"

#include <QMainWindow>

#include <boost/json.hpp>

#include <memory>

#include <gtest/gtest.h>

namespace velto::pages::fieldwrites {
namespace {

namespace json = boost::json;
using pages::testing::settle;

const QString kActivePath = QStringLiteral("/tables/t1/active");

namespace writtenKeys {
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<bool> active{"is_active"};
inline constexpr state::FormKey<QString> code{"code"};
} // namespace writtenKeys

state::FormSpec writtenForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(writtenKeys::label, QStringLiteral("common.name")),
        state::switchField(writtenKeys::active, QStringLiteral("common.active")).notSent(),
        state::textField(writtenKeys::code, QStringLiteral("common.notes"))
            .trailingAction(QStringLiteral("suggest"), QStringLiteral("common.retry")),
    };
    return spec;
}

QCoro::Task<FormSaved> sendActive(std::shared_ptr<api::DashboardApi> api, json::object sent)
{
    api::ApiRequest request;
    request.method = QStringLiteral("PUT");
    request.path = kActivePath;
    request.body = json::value(std::move(sent));
    const api::ApiResponse answer = co_await api->transport()->send(std::move(request));
    FormSaved saved;
    saved.record = json::parse(answer.body.toStdString()).as_object();
    co_return saved;
}

QCoro::Task<QString> readCode(std::shared_ptr<api::DashboardApi> api)
{
    api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/tables/code");
    const api::ApiResponse answer = co_await api->transport()->send(std::move(request));
    co_return QString::fromStdString(
        std::string(json::parse(answer.body.toStdString()).as_object().at("code").as_string()));
}

// The switch is saved as it is flipped, apart from the dialog's save.
class SwitchDialog final : public FormDialog
{
public:
    SwitchDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(container, route, writtenForm(), spec(), FormDialogSpec{})
    {
        load(json::object{{"label", "T1"}, {"is_active", false}, {"code", ""}});
        form()->setOnAction(QStringLiteral("suggest"), [this, &container] {
            fillFromRead(writtenKeys::code.name(),
                         [api = container.read(state::apiProvider)] { return readCode(api); });
        });
    }

protected:
    void changed(const QString &key) override
    {
        if (key != writtenKeys::active || draft().value(writtenKeys::active) == savedActive())
            return;
        FieldWrite write;
        write.field = writtenKeys::active.name();
        write.sent = {{"is_active", draft().value(writtenKeys::active)}};
        write.send = sendActive;
        (void)writeField(std::move(write));
    }

private:
    static FormHostSpec spec()
    {
        FormHostSpec host;
        host.name = QStringLiteral("switch-dialog");
        host.stale = {QStringLiteral("/tables")};
        return host;
    }
    // What the service holds: the field's value unless the user changed it since.
    [[nodiscard]] bool savedActive() const
    {
        return draft().dirty(writtenKeys::active) ? !draft().value(writtenKeys::active)
                                                  : draft().value(writtenKeys::active);
    }
};

struct Host : pages::testing::AreaFixture
{
    QMainWindow window;
    SwitchDialog *dialog = nullptr;
    int refusals = 0;
    int codeFailures = 0;

    Host()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        routes[QStringLiteral("PUT ") + kActivePath] = [this](const api::ApiRequest &request) {
            if (refusals-- > 0)
                throw api::ApiException(409, QStringLiteral("TABLE_IN_USE"),
                                        QStringLiteral("The table is in use"));
            json::object saved = request.body->as_object();
            saved["label"] = "T1";
            return state::testing::jsonAnswer(json::serialize(saved));
        };
        routes[QStringLiteral("GET /tables/code")] = [this](const api::ApiRequest &) {
            if (codeFailures-- > 0)
                throw api::ApiException(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down"));
            return state::testing::jsonAnswer(R"({"code":"4821"})");
        };
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
        showFormDialog(window.centralWidget(), [this](kit::DashOverlayRoute *at) {
            dialog = new SwitchDialog(*container, at);
            return dialog;
        });
        settle();
    }

    [[nodiscard]] kit::DashSwitch *toggle() const
    {
        return dialog->form()->switchField(writtenKeys::active)->toggle();
    }
    [[nodiscard]] std::vector<QString> keys() const
    {
        std::vector<QString> out;
        for (const api::ApiRequest &request : sent(QStringLiteral("PUT"), kActivePath))
            out.push_back(request.headers.value(state::kIdempotencyHeader));
        return out;
    }
};

TEST(FieldWrite, ASecondPressWhileItRunsSendsNothingAndWhatWasTakenIsNoEditToLose)
{
    Host h;
    state::testing::StaleLog stale(*h.container);
    h.toggle()->activate();
    EXPECT_TRUE(h.dialog->fieldBusy(writtenKeys::active.name()));
    // Another write of the same field meanwhile goes nowhere.
    FieldWrite again;
    again.field = writtenKeys::active.name();
    again.send = sendActive;
    EXPECT_FALSE(h.dialog->writeField(std::move(again)));
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 0);
    settle();
    ASSERT_EQ(h.keys().size(), 1u);
    EXPECT_FALSE(h.keys()[0].isEmpty());
    EXPECT_FALSE(h.dialog->fieldBusy(writtenKeys::active.name()));
    EXPECT_TRUE(h.dialog->draft().value(writtenKeys::active));
    EXPECT_FALSE(h.dialog->draft().dirty(writtenKeys::active));
    EXPECT_FALSE(h.dialog->unsaved());
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 1);
    // The dialog's own save was never asked for.
    EXPECT_FALSE(h.dialog->busy());
}

// A refused write goes back to what the service holds with the reason under the field; pressing
// again is the same write under the same key, and the next change after a success takes a new one.
TEST(FieldWrite, ARefusalGoesBackUnderItsFieldAndARetryKeepsTheKey)
{
    Host h;
    h.refusals = 2;
    state::testing::StaleLog stale(*h.container);
    h.toggle()->activate();
    settle();
    EXPECT_FALSE(h.dialog->draft().value(writtenKeys::active));
    EXPECT_FALSE(h.toggle()->value());
    const std::optional<QString> reason = h.dialog->draft().error(writtenKeys::active);
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->isEmpty());
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 0);
    h.toggle()->activate();
    settle();
    h.toggle()->activate();
    settle();
    EXPECT_TRUE(h.dialog->draft().value(writtenKeys::active));
    EXPECT_FALSE(h.dialog->draft().error(writtenKeys::active).has_value());
    h.toggle()->activate();
    settle();
    const std::vector<QString> keys = h.keys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(keys[1], keys[2]);
    EXPECT_NE(keys[3], keys[2]);
    EXPECT_FALSE(h.dialog->draft().value(writtenKeys::active));
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 2);
}

// The read's failure stands under the field; a press while the read runs asks nothing; the answer
// is the user's edit, which leaving would lose.
TEST(FieldRead, AReadFillsTheFieldOnceAndAFailureStandsUnderIt)
{
    Host h;
    h.codeFailures = 1;
    kit::DashButton *suggest = h.dialog->form()->actionButton(QStringLiteral("suggest"));
    ASSERT_TRUE(suggest);
    suggest->activate();
    settle();
    EXPECT_TRUE(h.dialog->draft().error(writtenKeys::code).has_value());
    EXPECT_TRUE(h.dialog->draft().text(writtenKeys::code.name()).isEmpty());
    suggest->activate();
    EXPECT_TRUE(suggest->loading());
    suggest->activate();
    settle();
    EXPECT_FALSE(suggest->loading());
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/tables/code")).size(), 2u);
    EXPECT_EQ(h.dialog->draft().text(writtenKeys::code.name()), QStringLiteral("4821"));
    EXPECT_FALSE(h.dialog->draft().error(writtenKeys::code).has_value());
    EXPECT_TRUE(h.dialog->unsaved());
}

} // namespace
} // namespace velto::pages::fieldwrites
