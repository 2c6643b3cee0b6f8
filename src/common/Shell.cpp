/*
 * Builds mailto links and sends every open request through one process-wide Shell, which is made
 * lazily as a DesktopShell unless another was installed. The base openMail and openFolder turn
 * their arguments into a URL and pass it to the virtual openUrl, so a subclass that overrides only
 * openUrl still sees every request. RecordingShell overrides all three and stores each call, with
 * the URL a desktop shell would get, instead of opening anything. install swaps the held object
 * and hands back the previous one, so a test can put it back afterwards.
 */
#include "common/Shell.h"

#include <QDesktopServices>
#include <QStringList>

namespace common {

namespace {
// A function-local static is the single owner of the shell; instance and install both reach it
// only through here.
std::unique_ptr<Shell> &current()
{
    static std::unique_ptr<Shell> shell;
    return shell;
}

// The order of the steps matters: "a\r\nb\rc\nd" becomes "a\nb\rc\nd", then "a\nb\nc\nd", then
// "a\r\nb\r\nc\r\nd", so an existing CR LF stays one break instead of turning into two.
QString normalizedLineBreaks(QString text)
{
    // Mail links carry line breaks as CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}
} // namespace

Shell::~Shell() = default;

QUrl Shell::mailUrl(const QString &address, const QString &subject, const QString &body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // '@' and ',' (between several addresses) are the only delimiters an
    // address part may keep.
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@,")), QUrl::StrictMode);
    QStringList fields;
    // An empty subject or body adds no field; when both are empty the URL gets no query at all.
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(normalizedLineBreaks(body)));
    if (!fields.isEmpty())
        url.setQuery(fields.join(u'&'), QUrl::StrictMode);
    return url;
}

bool Shell::openMail(const QString &address, const QString &subject, const QString &body)
{
    return openUrl(mailUrl(address, subject, body));
}

bool Shell::openFolder(const QString &path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

Shell &Shell::instance()
{
    auto &s = current();
    // After install(nullptr) the next call makes a fresh DesktopShell here.
    if (!s)
        s = std::make_unique<DesktopShell>();
    return *s;
}

std::unique_ptr<Shell> Shell::install(std::unique_ptr<Shell> shell)
{
    // previous is null when instance was never called before.
    std::unique_ptr<Shell> previous = std::move(current());
    current() = std::move(shell);
    return previous;
}

bool DesktopShell::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

RecordingShell &RecordingShell::installNew()
{
    auto shell = std::make_unique<RecordingShell>();
    // The reference is taken before ownership moves into the process-wide holder.
    RecordingShell &ref = *shell;
    Shell::install(std::move(shell));
    return ref;
}

bool RecordingShell::openUrl(const QUrl &url)
{
    Call c;
    c.kind = Kind::Url;
    c.url = url;
    m_calls.append(c);
    // Every recorded call reports m_result, which is true until setResult changes it.
    return m_result;
}

bool RecordingShell::openMail(const QString &address, const QString &subject, const QString &body)
{
    Call c;
    c.kind = Kind::Mail;
    // A mail call stores both the built URL and the raw parts, so a test can check either.
    c.url = mailUrl(address, subject, body);
    c.address = address;
    c.subject = subject;
    c.body = body;
    m_calls.append(c);
    return m_result;
}

bool RecordingShell::openFolder(const QString &path)
{
    Call c;
    c.kind = Kind::Folder;
    c.url = QUrl::fromLocalFile(path);
    c.path = path;
    m_calls.append(c);
    return m_result;
}

} // namespace common
