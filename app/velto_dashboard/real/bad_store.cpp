/*
 * Turns a failed open of the core into an error the user can act on, and shows the window for an
 * unusable store file. The open is tried first; after a failure the service address, the folder
 * and the store file are examined in that order, and the first one found at fault decides which
 * exception is thrown. The window builds its texts from the store's diagnosis, moves the file
 * aside in a detached coroutine and then runs the retry callback. The language is not looked up
 * here: an `arabic` flag is passed through all these steps.
 */
#include "velto_dashboard/real/bad_store.h"

#include "platform/future.h"
#include "velto_dashboard/real/boot.h"

#include "design/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace velto::app {

namespace {

// These words go into the exception's what(), which is in English whatever the user's language;
// the window has its own sentences. A reason not listed in the switch gives an empty string.
QString reasonWord(bridge_client::UnusableStore::Reason reason)
{
    switch (reason) {
    case bridge_client::UnusableStore::Reason::corrupt:
        return QStringLiteral("corrupt");
    case bridge_client::UnusableStore::Reason::unreadable:
        return QStringLiteral("unreadable");
    case bridge_client::UnusableStore::Reason::newer:
        return QStringLiteral("written by a newer version");
    }
    return {};
}

// A path keeps its left-to-right order inside Arabic text.
QString isolated(const QString &path)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Both are invisible but part of
    // the string, so the result is for display and must not be used to open a file.
    return QChar(0x2066) + path + QChar(0x2069);
}

} // namespace

// The base class is initialised before the members, so the message reads `store` before it is
// moved from. Keep the message in the base initialiser.
UnusableStoreError::UnusableStoreError(bridge_client::UnusableStore store, bool arabic)
    : std::runtime_error(("the local data file \"" + store.path + "\" cannot be used ("
                          + reasonWord(store.reason) + "): " + store.detail)
                             .toStdString())
    , m_store(std::move(store))
    , m_arabic(arabic)
{}

namespace {

// Both values go into one arg() call, which fills the places in a single pass. With chained calls,
// a folder named "50%2" would have its own "%2" replaced by the cause.
QString unwritableText(const QString &folder, const QString &cause, bool arabic)
{
    if (arabic)
        return QStringLiteral("لا يستطيع Velto حفظ ملفاته في المجلد %1: %2. حرّر بعض المساحة على "
                              "القرص أو اجعل المجلد قابلًا للكتابة، ثم أعد المحاولة.")
            .arg(isolated(folder), cause);
    return QStringLiteral("Velto cannot save its files in the folder \"%1\": %2. Free some disk "
                          "space or make the folder writable, then retry.")
        .arg(folder, cause);
}

} // namespace

// The sentence is built in the base initialiser, before `folder` and `cause` are moved into the
// members.
UnwritableFolderError::UnwritableFolderError(QString folder, QString cause, bool arabic)
    : std::runtime_error(unwritableText(folder, cause, arabic).toStdString())
    , m_folder(std::move(folder))
    , m_cause(std::move(cause))
{}

// Looks at the error's variant and field, so a validation error about some other setting gives
// none and the caller goes on to its other checks.
std::optional<QString> serviceAddressFault(const bridge_client::VeltoError &error,
                                           const QString &address, bool arabic)
{
    if (error.variant != bridge_client::VeltoError::Variant::validation
        || error.field != QLatin1String("base_url"))
        return std::nullopt;
    // The core's reasons: "it is not a URL", "only https is supported", "the access token would
    // travel unencrypted; use https".
    const bool notAddress = error.detail.endsWith(QLatin1String("it is not a URL"));
    // Only the end of the detail is compared, so words in front of the reason do not matter. Every
    // reason other than "it is not a URL" gets the https sentence: "only https is supported" and
    // the one about the unencrypted token lead to the same advice.
    QString why;
    if (arabic)
        why = notAddress
                  ? QStringLiteral("ليس عنوان ويب.")
                  : QStringLiteral("يجب أن يبدأ عنوان الخدمة بـ\u00a0\u2066https://\u2069 حتى لا "
                                   "يُرسل رمز الدخول دون تشفير.");
    else
        why = notAddress ? QStringLiteral("it is not a web address.")
                         : QStringLiteral("The service address must start with https://, so that "
                                          "the sign-in token never travels unencrypted.");
    if (arabic)
        return QStringLiteral(
                   "لا يمكن استخدام عنوان الخدمة \"%1\": %2 صحّح عنوان "
                   "الخدمة (VELTO_API_BASE_URL أو ‎--api-base-url) ثم أعد "
                   "المحاولة.")
            .arg(isolated(address), why);
    // In English the reason stands as a sentence of its own after the address, hence the capital
    // letter, while the Arabic text puts it after a colon. The single arg() call also leaves a
    // "%20" inside the address as it is.
    return QStringLiteral("Velto cannot use the service address \"%1\". %2 Correct the "
                          "service address (VELTO_API_BASE_URL or --api-base-url), then retry.")
        .arg(address, notAddress ? QStringLiteral("It is not a web address.") : why);
}

// Tests by really writing, since permissions alone do not reveal a full disk. It has side effects:
// a missing folder is created and stays, and a file with the probe's name is overwritten and
// removed.
std::optional<QString> folderWriteFailure(const QString &folder)
{
    std::error_code error;
    // The error_code overload reports a failure instead of throwing. A folder that already exists
    // is not an error.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    // A few blocks' worth: a full disk refuses them where an empty file would still be made.
    QFile probe(QDir(folder).filePath(QStringLiteral(".velto-write-check")));
    // The steps stop at the first failure. The flush is needed because QFile buffers its writes:
    // write() can accept all 16384 bytes before the system has been asked to store them.
    const bool written = probe.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && probe.write(QByteArray(16384, '\0')) == 16384 && probe.flush();
    // Read before close() and remove(), which can change the file's error.
    const QString cause = probe.errorString();
    probe.close();
    // Runs after a failed write too, so a partly written probe is not left behind.
    probe.remove();
    if (!written)
        return cause;
    return std::nullopt;
}

// The parameters are taken by value because the coroutine uses them after it has been suspended,
// when a caller's references might be gone. Only a VeltoError leads to the checks below; any other
// exception from the open passes straight through.
QCoro::Task<std::shared_ptr<bridge_client::VeltoBridge>>
openCoreOrDiagnose(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                   bridge_client::VeltoConfig config, bool arabic)
{
    // Kept outside the handler because co_await is not allowed inside a catch block, and the
    // diagnosis has to be awaited.
    std::exception_ptr failure;
    try {
        auto opening = bridge_client::VeltoBridge::newInstance(bridge, config);
        std::shared_ptr<bridge_client::VeltoBridge> core = co_await std::move(opening);
        co_return core;
    } catch (const bridge_client::VeltoError &error) {
        // A setting at fault, not the file: no data-file action would help.
        if (const std::optional<QString> words = serviceAddressFault(error, config.baseUrl, arabic))
            throw ServiceAddressError(words->toStdString());
        failure = std::current_exception();
    }
    // Only after the open failed: a folder that cannot be written is said as such, not as a file
    // to move aside (there is none, or it cannot be moved either).
    const QString folder = QFileInfo(QDir::fromNativeSeparators(config.dbPath)).absolutePath();
    // The path is turned to forward slashes for Qt's file functions and back to native separators
    // only for the message. This check comes before the diagnosis, so when both the folder and the
    // file are at fault the user hears about the folder.
    if (const std::optional<QString> cause = folderWriteFailure(folder))
        throw UnwritableFolderError(QDir::toNativeSeparators(folder), *cause, arabic);
    // Only the file is looked at; a diagnosis that fails itself leaves the open's own error
    // standing.
    std::optional<bridge_client::UnusableStore> unusable;
    try {
        auto diagnosing = bridge_client::storeDiagnose(bridge, config.dbPath);
        unusable = co_await std::move(diagnosing);
    } catch (const std::exception &) {
        unusable.reset();
    }
    if (unusable)
        throw UnusableStoreError(std::move(*unusable), arabic);
    // Rethrows the same exception object, so a caller can still catch it as a VeltoError with its
    // fields.
    std::rethrow_exception(failure);
}

// The message is built from paragraphs in a fixed order: the reason, the file's path, the unsent
// changes, and what moving aside does. The two languages have separate branches, so a change of
// meaning in one has to be made in the other as well.
BadStoreTexts BadStoreTexts::of(const bridge_client::UnusableStore &store, bool arabic)
{
    using R = bridge_client::UnusableStore::Reason;
    BadStoreTexts t;
    QStringList parts;
    if (arabic) {
        t.title = QStringLiteral("تعذّر فتح ملف البيانات المحلي");
        switch (store.reason) {
        case R::corrupt:
            parts << QStringLiteral("ملف البيانات المحلي للوحة التحكم تالف ولا يمكن فتحه.");
            break;
        case R::unreadable:
            parts << QStringLiteral("تعذّرت قراءة ملف البيانات المحلي للوحة التحكم.");
            break;
        case R::newer:
            parts << QStringLiteral("ملف البيانات المحلي للوحة التحكم كُتب بإصدار أحدث من Velto ولا "
                                    "يمكن لهذا الإصدار فتحه.");
            break;
        }
        parts << QStringLiteral("الملف: %1").arg(isolated(store.path));
        // Tested first because the branches after it dereference the optional. No value means the
        // count is unknown, which is not the same as zero, so the text then speaks of "any
        // changes" without claiming there are some.
        if (!store.queuedCommands)
            parts << QStringLiteral(
                "أي تغييرات لم تُرسل بعد إلى الخدمة تبقى في الملف القديم ولن تُرسل من الملف الجديد.");
        else if (*store.queuedCommands == 0)
            parts << QStringLiteral("لا يحتوي على تغييرات تنتظر الإرسال إلى الخدمة.");
        else
            parts << QStringLiteral("ما زال يحتوي على %1 من التغييرات التي لم تُرسل بعد إلى الخدمة. "
                                    "نقله جانبًا يُبقيها في "
                                    "الملف القديم، لكنها لن تُرسل من الملف الجديد.")
                         .arg(*store.queuedCommands);
        parts << QStringLiteral("يمكنك نقله جانبًا (يبقى بجانبه باسم جديد يحمل التاريخ، ولا يُحذف "
                                "شيء) والبدء بملف جديد.");
        t.moveAside = QStringLiteral("نقله جانبًا والبدء من جديد");
    } else {
        t.title = QStringLiteral("The local data file cannot be opened");
        switch (store.reason) {
        case R::corrupt:
            parts << QStringLiteral(
                "The dashboard's local data file is damaged and cannot be opened.");
            break;
        case R::unreadable:
            parts << QStringLiteral("The dashboard's local data file cannot be read.");
            break;
        case R::newer:
            parts << QStringLiteral("The dashboard's local data file was written by a newer "
                                    "version of Velto and this version cannot open it.");
            break;
        }
        parts << QStringLiteral("File: %1").arg(store.path);
        // Three cases: no count gives the cautious wording, 0 says nothing is waiting, and 3 gives
        // "It still holds 3 change(s)".
        if (!store.queuedCommands)
            parts << QStringLiteral("Any changes in it not yet sent to the service stay in the old "
                                    "file and will not be "
                                    "sent from the fresh one.");
        else if (*store.queuedCommands == 0)
            parts << QStringLiteral("It holds no changes waiting to be sent to the service.");
        else
            parts << QStringLiteral(
                         "It still holds %1 change(s) not yet sent to the service. Moving it aside "
                         "keeps them "
                         "in the old file, but they will not be sent from the fresh one.")
                         .arg(*store.queuedCommands);
        parts << QStringLiteral(
            "You can move it aside (it stays beside it under a new name with the date; nothing is "
            "deleted) and start with a fresh file.");
        t.moveAside = QStringLiteral("Move aside and start fresh");
    }
    // Taken from the boot error window so that both windows name the action alike.
    t.retry = BootErrorWindow::retryLabel(arabic);
    t.message = parts.join(QStringLiteral("\n\n"));
    return t;
}

QString BadStoreTexts::moveFailed(const QString &detail, bool arabic)
{
    return arabic ? QStringLiteral("تعذّر نقل الملف: %1").arg(detail)
                  : QStringLiteral("The file could not be moved: %1").arg(detail);
}

// Keeps its own copy of the store, so the caller's may go once the window is built. The widgets
// belong to the window through Qt's parent links, and the member pointers do not own them.
BadStoreWindow::BadStoreWindow(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                               const bridge_client::UnusableStore &store, bool arabic,
                               std::function<void()> onRetry, QWidget *parent)
    : QMainWindow(parent)
    , m_bridge(std::move(bridge))
    , m_store(store)
    , m_arabic(arabic)
    , m_onRetry(std::move(onRetry))
{
    const BadStoreTexts texts = BadStoreTexts::of(store, arabic);
    setWindowTitle(QStringLiteral("Velto"));
    setPalette(design::VeltoTheme::current().palette());
    setLocale(arabic ? QLocale(QLocale::Arabic, QLocale::Egypt)
                     : QLocale(QLocale::English, QLocale::UnitedStates));
    // Set separately, because a widget's locale does not change its direction. The child widgets
    // inherit it.
    setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    auto *title = new QLabel(texts.title, body);
    title->setObjectName(QStringLiteral("bad-store-title"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The application's font is set in pixels, which leaves it no point size to scale.
    if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(qRound(titleFont.pixelSize() * 1.3));
    else
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    // Pixel sizes are whole numbers: 14 px times 1.3 is 18.2, rounded to 18. A font set in points
    // reports -1 as its pixel size and takes the other branch.
    title->setFont(titleFont);
    auto *message = new QLabel(texts.message, body);
    message->setObjectName(QStringLiteral("bad-store-message"));
    message->setWordWrap(true);
    // Lets the user copy the file's path out of the message.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status = new QLabel(body);
    m_status->setObjectName(QStringLiteral("bad-store-status"));
    m_status->setWordWrap(true);
    // Takes no room in the column until a failed move shows it.
    m_status->hide();
    m_moveButton = new QPushButton(texts.moveAside, body);
    m_moveButton->setObjectName(QStringLiteral("bad-store-move-aside"));
    m_retryButton = new QPushButton(texts.retry, body);
    m_retryButton->setObjectName(QStringLiteral("bad-store-retry"));
    auto *buttons = new QHBoxLayout();
    // The stretch pushes the buttons to the trailing edge, which is the right in English and the
    // left in Arabic.
    buttons->addStretch();
    buttons->addWidget(m_retryButton);
    buttons->addWidget(m_moveButton);
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(m_status);
    column->addStretch();
    column->addLayout(buttons);
    setCentralWidget(body);
    resize(720, 480);

    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    connect(m_moveButton, &QPushButton::clicked, this, [this] {
        // The click handler cannot await, so the coroutine runs detached and reports its own
        // failures in the window.
        platform::runDetached(moveAside(QPointer<BadStoreWindow>(this)), "move the store aside");
    });
}

// Static, with a guarded pointer instead of `this`, because the window may be destroyed while the
// move is awaited; QPointer then turns null. `self` must be valid at the start, as it is used
// before the first check.
QCoro::Task<> BadStoreWindow::moveAside(QPointer<BadStoreWindow> self)
{
    // One move at a time; the buttons come back only when it failed.
    self->m_moveButton->setEnabled(false);
    self->m_retryButton->setEnabled(false);
    // A copy, which stays valid even if the window goes away during the move.
    const QString path = self->m_store.path;
    QString failure;
    try {
        auto moving = bridge_client::storeMoveAside(self->m_bridge, path);
        co_await std::move(moving);
    } catch (const bridge_client::VeltoError &e) {
        failure = e.detail;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // With the window gone there is nothing to update and boot is not run again, whatever the
    // outcome of the move.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        self->m_status->setText(BadStoreTexts::moveFailed(failure, self->m_arabic));
        self->m_status->show();
        self->m_moveButton->setEnabled(true);
        self->m_retryButton->setEnabled(true);
        co_return;
    }
    // Reached when no failure text was recorded. The buttons stay disabled, so a second click
    // cannot start another move or retry while boot runs again.
    if (self->m_onRetry)
        self->m_onRetry();
}

} // namespace velto::app
