#pragma once
// Opening web pages, new e-mails and folders with the desktop's own
// programs. The program runs with DesktopShell; tests install a
// RecordingShell and look at what would have been opened.
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

namespace common {

class Shell {
public:
    virtual ~Shell();

    virtual bool openUrl(const QUrl &url) = 0;
    // A new message in the mail program; subject and body may hold any text.
    virtual bool openMail(const QString &address, const QString &subject, const QString &body = QString());
    // The folder in the file manager.
    virtual bool openFolder(const QString &path);

    // mailto:address?subject=...&body=... with every part percent-encoded, so
    // that '&', '=', '+', '#', '?' or line breaks in the texts (or a '?' in a
    // stored address) cannot add fields of their own.
    static QUrl mailUrl(const QString &address, const QString &subject, const QString &body = QString());

    static Shell &instance();
    // Replaces the process-wide shell and returns the previous one.
    static std::unique_ptr<Shell> install(std::unique_ptr<Shell> shell);
};

class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl &url) override;
};

class RecordingShell : public Shell {
public:
    enum class Kind { Url, Mail, Folder };
    struct Call {
        Kind kind = Kind::Url;
        QUrl url;        // what a desktop shell would open
        QString address; // Mail
        QString subject; // Mail
        QString body;    // Mail
        QString path;    // Folder
    };

    static RecordingShell &installNew();

    bool openUrl(const QUrl &url) override;
    bool openMail(const QString &address, const QString &subject, const QString &body = QString()) override;
    bool openFolder(const QString &path) override;

    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // What openUrl and friends report back.
    void setResult(bool ok) { m_result = ok; }

private:
    QList<Call> m_calls;
    bool m_result = true;
};

} // namespace common
