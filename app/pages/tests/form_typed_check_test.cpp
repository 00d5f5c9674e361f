// A host's fields checked as they are typed and left: the reason stands under the field once the
// user typed there and left it, or as typed once the value is whole, follows the typing from
// then on and goes when the value reads; the service is asked once the typing pauses, and an
// answer for a value no longer there is dropped.
#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "platform/widgets/providers.h"

#include <QCoroTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <vector>

namespace velto::pages {
namespace {

using pages::testing::settle;
using namespace std::chrono_literals;

namespace codeKeys {
inline constexpr state::FormKey<QString> code{"code"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace codeKeys

// A code of four digits; the note takes anything.
state::FormSpec codeForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(codeKeys::code, QStringLiteral("common.name"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                const QString text = value.toString();
                if (text.isEmpty())
                    return QStringLiteral("common.requiredField");
                if (text.size() != 4
                    || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
                    return QStringLiteral("common.forms.notANumber");
                return std::nullopt;
            }),
        state::textField(codeKeys::note, QStringLiteral("common.notes")),
    };
    return spec;
}

// The service's word on a code: how long it takes and what it says, by the code.
struct Service
{
    std::map<QString, std::pair<std::chrono::milliseconds, std::optional<QString>>> answers;
    std::vector<QString> asked;
    bool asks = true;
};

QCoro::Task<std::optional<QString>> askService(Service *service, QString code)
{
    service->asked.push_back(code);
    const auto found = service->answers.find(code);
    if (found == service->answers.end())
        co_return std::nullopt;
    co_await QCoro::sleepFor(found->second.first);
    // A copy: what is handed to `co_return` is moved from.
    std::optional<QString> reason = found->second.second;
    if (reason == QStringLiteral("fails"))
        throw std::runtime_error("no answer");
    co_return reason;
}

struct Checked : pages::testing::AreaFixture
{
    QMainWindow window;
    Service service;
    FormDialog *dialog = nullptr;

    explicit Checked(bool withService = false)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
        FormTypedCheck check{codeKeys::code,
                             [](const QVariant &value) { return value.toString().size() >= 4; }};
        if (withService) {
            check.ask = [this](QVariant value) { return askService(&service, value.toString()); };
            check.asks = [this](const state::FormDraft &) { return service.asks; };
        }
        kit::showDashDialog(
            window.centralWidget(),
            [this, check](kit::DashOverlayRoute *route) {
                FormHostSpec host;
                host.name = QStringLiteral("code");
                host.typedChecks = {check};
                FormDialogSpec frame;
                frame.title = QStringLiteral("Code");
                dialog = new FormDialog(*container, route, codeForm(), std::move(host),
                                        std::move(frame));
                return dialog;
            },
            true);
        settle();
    }
    QLineEdit *line(const state::FormKey<QString> &key) const
    {
        return dialog->form()->textField(key)->input()->lineEdit();
    }
    void type(const QString &text) const
    {
        QLineEdit *code = line(codeKeys::code);
        code->setFocus();
        code->selectAll();
        if (text.isEmpty())
            code->del();
        else
            QTest::keyClicks(code, text);
        settle();
    }
    void leave() const
    {
        line(codeKeys::note)->setFocus();
        settle();
    }
    // What stands under the code on screen.
    std::optional<QString> shown() const
    {
        return dialog->form()->textField(codeKeys::code)->message();
    }
    QString text(const char *key) const
    {
        return container->read(state::tProvider)(QString::fromLatin1(key));
    }
};

TEST(FormTypedCheck, TheReasonShowsOnceLeftOrWholeAndGoesAsTheValueReads)
{
    // Each step types into the code (null: leaves it for the note) and tells what shows under it.
    struct Step
    {
        const char *typed;
        const char *shown;
    };
    const struct
    {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"typing short of whole says nothing yet", {{"12", nullptr}}},
        {"left short, the reason stands", {{"12", nullptr}, {nullptr, "common.forms.notANumber"}}},
        {"once shown it follows the typing",
         {{"12", nullptr},
          {nullptr, "common.forms.notANumber"},
          {"1234", nullptr},
          {"12", "common.forms.notANumber"},
          {"", "common.requiredField"}}},
        {"whole and wrong, it shows as typed", {{"12a4", "common.forms.notANumber"}}},
        {"whole and right, nothing", {{"1234", nullptr}, {nullptr, nullptr}}},
        {"a field passed through says nothing", {{nullptr, nullptr}}},
        {"a reading value left stays quiet until left wrong again",
         {{"1234", nullptr},
          {nullptr, nullptr},
          {"12", nullptr},
          {nullptr, "common.forms.notANumber"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checked h;
        ASSERT_NE(h.dialog, nullptr);
        // The keyboard starts in the code, as a dialog opens with it in the first field.
        h.line(codeKeys::code)->setFocus();
        settle();
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.typed ? step.typed : "(left)");
            if (step.typed)
                h.type(QString::fromLatin1(step.typed));
            else
                h.leave();
            EXPECT_EQ(h.shown(), step.shown ? std::optional(h.text(step.shown)) : std::nullopt);
        }
    }
}

// A burst of typing asks the service once, after the pause, about what the field then holds,
// and its reason stands under the field until the value changes.
TEST(FormTypedCheck, TheServiceIsAskedOnceTheTypingPausesAndItsReasonStands)
{
    Checked h(true);
    h.service.answers[QStringLiteral("1234")] = {5ms, QStringLiteral("Taken by Hala")};
    h.type(QStringLiteral("1234"));
    EXPECT_TRUE(h.service.asked.empty()); // not on every keystroke
    QTest::qWait(int(kTypedAskPause.count()) + 100);
    settle();
    EXPECT_EQ(h.service.asked, std::vector<QString>{QStringLiteral("1234")});
    EXPECT_EQ(h.shown(), QStringLiteral("Taken by Hala"));
    h.type(QStringLiteral("5678"));
    EXPECT_EQ(h.shown(), std::nullopt);
    // Leaving asks at once; a value the field's own check refuses is not asked about.
    h.leave();
    EXPECT_EQ(h.service.asked.back(), QStringLiteral("5678"));
    h.type(QStringLiteral("12"));
    h.leave();
    QTest::qWait(int(kTypedAskPause.count()) + 100);
    EXPECT_EQ(h.service.asked.size(), 2u);
}

// The answer about the value typed first came after the user typed another: it was shown under
// the new value. It is dropped, and so is an answer that fails or one for a value put back.
TEST(FormTypedCheck, AStaleOrFailedServiceAnswerIsDropped)
{
    Checked h(true);
    h.service.answers[QStringLiteral("1234")] = {300ms, QStringLiteral("Taken by Hala")};
    h.service.answers[QStringLiteral("9999")] = {5ms, QStringLiteral("fails")};
    h.type(QStringLiteral("1234"));
    h.leave(); // asked now; the answer takes a while
    ASSERT_EQ(h.service.asked, std::vector<QString>{QStringLiteral("1234")});
    h.type(QStringLiteral("5678"));
    QTest::qWait(400);
    settle();
    EXPECT_EQ(h.shown(), std::nullopt);
    EXPECT_EQ(h.dialog->draft().error(codeKeys::code), std::nullopt);
    // Typed away and back while the first answer is out: the value is the same, the answer is
    // of an older ask. It lands before the pause asks again.
    h.type(QStringLiteral("1234"));
    h.leave();
    h.type(QStringLiteral("1235"));
    h.type(QStringLiteral("1234"));
    QTest::qWait(350);
    EXPECT_EQ(h.shown(), std::nullopt);
    QTest::qWait(int(kTypedAskPause.count()) + 400);
    settle();
    EXPECT_EQ(h.shown(), QStringLiteral("Taken by Hala")); // its own ask, after the pause
    h.type(QStringLiteral("9999"));
    h.leave();
    QTest::qWait(100);
    settle();
    EXPECT_EQ(h.shown(), std::nullopt);
    // A form whose state says the service has nothing to tell does not ask.
    h.service.asks = false;
    const std::size_t before = h.service.asked.size();
    h.type(QStringLiteral("4321"));
    h.leave();
    EXPECT_EQ(h.service.asked.size(), before);
}

} // namespace
} // namespace velto::pages
