// A Qt plugin the signal test loads into the real program
// (QT_QPA_GENERIC_PLUGINS=kuryontestdriver:FILE). It acts as the person at
// the keyboard: types the login read from FILE, presses "&Tamam", and prints
// one line "driver: ready <stage>" on standard output once the program
// stands where the test wants to send its signal. The program itself carries
// no code for tests.
//
// FILE is an INI file: firm, user, password, and stage, one of
//   login  the login window is up and lists the firms (registry attached)
//   main   the main window is up
//   about  the main window is up with the "about" message box over it
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <cstdio>

namespace {

QWidget *visibleTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    }
    return nullptr;
}

class Driver : public QObject {
public:
    explicit Driver(const QString &file)
    {
        QSettings s(file, QSettings::IniFormat);
        m_firm = s.value(QStringLiteral("firm")).toString();
        m_user = s.value(QStringLiteral("user")).toString();
        m_password = s.value(QStringLiteral("password")).toString();
        m_stage = s.value(QStringLiteral("stage")).toString();
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start(50);
    }

private:
    void ready()
    {
        std::printf("driver: ready %s\n", qPrintable(m_stage));
        std::fflush(stdout);
        m_timer.stop();
    }

    void step()
    {
        if (QWidget *login = visibleTopLevel("app::TFrm_Giris")) {
            auto *firm = login->findChild<QComboBox *>(QStringLiteral("cxComboBox1"));
            if (!firm || firm->count() == 0)
                return; // the registry is not read yet
            if (m_stage == QLatin1String("login"))
                return ready();
            if (m_loginSent)
                return;
            auto *user = login->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"));
            auto *password = login->findChild<QLineEdit *>(QStringLiteral("cxTextEdit2"));
            auto *ok = login->findChild<QPushButton *>(QStringLiteral("cxButton1"));
            if (!user || !password || !ok)
                return;
            firm->setEditText(m_firm);
            user->setText(m_user);
            password->setText(m_password);
            m_loginSent = true;
            // Clicked from the event loop, as a real click is: the login's
            // own loop ends then.
            QTimer::singleShot(0, ok, &QPushButton::click);
            return;
        }
        QWidget *main = visibleTopLevel("shell::TFrm_Ana_Form");
        if (!main)
            return;
        if (m_stage == QLatin1String("main"))
            return ready();
        if (m_stage == QLatin1String("about")) {
            if (qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                return ready();
            if (!m_aboutAsked) {
                m_aboutAsked = true;
                QMetaObject::invokeMethod(main, "onHakkinda", Qt::QueuedConnection);
            }
        }
    }

    QTimer m_timer;
    QString m_firm, m_user, m_password, m_stage;
    bool m_loginSent = false;
    bool m_aboutAsked = false;
};

} // namespace

class TestDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "TestDriver.json")
public:
    QObject *create(const QString &key, const QString &settingsFile) override
    {
        if (key.compare(QLatin1String("kuryontestdriver"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Driver(settingsFile);
    }
};

#include "TestDriver.moc"
