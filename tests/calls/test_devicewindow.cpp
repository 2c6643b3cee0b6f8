// The device window: opened through the navigator, modal, its tabs with the
// wiring pictures, and its settings tab reading and writing
// Ayarlar/CallerId.ini; the status line the poll makes of the device's answers.
#include "app/core/ProgramHome.h"
#include "app/core/SecretStore.h"
#include "calls/CallService.h"
#include "calls/CallerIdSettings.h"
#include "calls/TFrm_Cihaz_Baglanti.h"
#include "calls/Windows.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using calls::TFrm_Cihaz_Baglanti;

// Each slot runs against one temporary program home, one scripted prompt and one in-memory secret
// store, all set up once in initTestCase. cleanup puts the store back to available, drops the
// saved password and deletes the INI, so every test starts as a new installation.
class TestDeviceWindow : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Set in initTestCase and read by every slot, which checks the shown message texts through it
    // and clears it between tests.
    common::ScriptedPrompt *prompt = nullptr;
    // Holds what the window saved as the manager password; a data row switches it off to act as a
    // computer without a keychain.
    app::MemorySecretStore *keys = nullptr;
    // Resolves against the home given to setHome, so it must not be called before initTestCase;
    // the window and CallerIdSettings both get this path.
    QString ini() const { return app::ProgramHome::settingsFile(QStringLiteral("CallerId.ini")); }

private slots:
    void initTestCase()
    {
        app::ProgramHome::setHome(home.path());
        prompt = &common::ScriptedPrompt::installNew();
        keys = &app::MemorySecretStore::installNew();
    }
    void cleanup()
    {
        // One data row turns the store off; it is turned back on before the key is removed, and
        // the file is deleted last, so refusesWhatDoesNotRead can check that no file was made.
        prompt->clear();
        keys->setAvailable(true);
        keys->remove(calls::CallerIdSettings::secretKey(ini()));
        QFile::remove(ini());
    }

    void statusLine()
    {
        // With no device name the serial number is ignored: "123" does not appear, and the line
        // begins with two spaces and ends with the waiting text. With a name, the line is the
        // name, two spaces, "Cihaz Bağlı." and the serial number.
        QCOMPARE(calls::CallService::statusText({}, QStringLiteral("123")), QStringLiteral("  Cihaz bağlantısı bekleniyor..."));
        QCOMPARE(calls::CallService::statusText(QStringLiteral("CID-2"), QStringLiteral("A17")),
                 QStringLiteral("CID-2  Cihaz Bağlı.  Cihaz Seri No : A17"));
    }

    void opensModalWithItsPictures()
    {
        common::WindowRegistry windows;
        // Registering the calls windows and giving their handlers to the navigator lets nav.open
        // reach the device window by its route alone.
        calls::registerWindows(windows);
        QWidget host;
        common::Navigator nav(nullptr, &host);
        nav.setHandlers(windows.handlers());
        QPointer<TFrm_Cihaz_Baglanti> seen;
        QStringList tabs;
        // The window is modal, so nav.open blocks inside its exec(); this zero-delay timer fires
        // inside that loop, checks the window, and clicks Kapat so that open can return.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFrm_Cihaz_Baglanti *>(QApplication::activeModalWidget());
            QVERIFY(w);
            seen = w;
            QCOMPARE(w->windowTitle(), QStringLiteral("Cihaz Bağlantı Ayarları"));
            // Minimum equal to maximum means the window cannot be resized.
            QCOMPARE(w->minimumSize(), w->maximumSize());
            QCOMPARE(w->pgCihaz->currentIndex(), 0);
            for (int i = 0; i < w->pgCihaz->count(); ++i)
                tabs << w->pgCihaz->tabText(i);
            // The first five tabs are pictures, each a label holding a pixmap; the sixth, the
            // settings tab, is not a picture.
            for (int i = 0; i < 5; ++i) {
                auto *picture = qobject_cast<QLabel *>(w->pgCihaz->widget(i));
                QVERIFY(picture && !picture->pixmap().isNull());
            }
            // With the first tab current, the save button is not shown.
            QVERIFY(!w->btnKaydet->isVisible());
            w->btnKapat->click();
        });
        QVERIFY(!nav.open(common::nav::CallerIdDevice).isValid());
        QCOMPARE(tabs, (QStringList{"Tek Hatlı Cihaz", "Çift Hatlı Cihaz", "4 Hatlı Cihaz", "ADSL(internet hattı)",
                                    "Dahili santral varsa(PBX)", "Cihaz Ayarları"}));
        // QPointer becomes null only once the widget is deleted; QTRY keeps the event loop running
        // until a deferred deletion has happened.
        QTRY_VERIFY(!seen); // freed when closed
    }

    void settingsTabWritesTheFile()
    {
        {
            // A new installation: the simulator alone, on its port.
            TFrm_Cihaz_Baglanti w(ini());
            // With no INI yet, only the simulator is on, on port 3521.
            QVERIFY(w.chkSimulator->isChecked());
            QCOMPARE(w.spSimulatorPort->value(), 3521);
            QVERIFY(!w.chkEthernet->isChecked() && !w.chkSantral->isChecked());

            w.chkSimulator->setChecked(false);
            w.chkEthernet->setChecked(true);
            w.edAdresler->setText(QStringLiteral("127.0.0.1, 10.0.0.5"));
            // Row 1 is the second modem; its columns are the tick, the port and the line. Row 0
            // stays unticked, so only one modem should be written.
            w.grdModem->item(1, 0)->setCheckState(Qt::Checked);
            w.grdModem->item(1, 1)->setText(QStringLiteral("/dev/ttyUSB0"));
            w.grdModem->item(1, 2)->setText(QStringLiteral("2"));
            w.chkSantral->setChecked(true);
            w.edSunucu->setText(QStringLiteral("santral.local"));
            w.edKullanici->setText(QStringLiteral("kuryon"));
            w.spSantralPort->setValue(5039);
            // The enclosing block destroys the window before the file is read back.
            QVERIFY(w.save());
        }
        const calls::CallerIdSettings s = calls::CallerIdSettings::read(ini());
        QVERIFY(!s.simulator.enabled);
        QVERIFY(s.ethernet.enabled);
        QCOMPARE(s.ethernet.addresses, (QStringList{"127.0.0.1", "10.0.0.5"}));
        // Only ticked grid rows become modems, so one entry.
        QCOMPARE(s.modems.size(), 1);
        QCOMPARE(s.modems[0].port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(s.modems[0].line, QStringLiteral("2"));
        // No rate was typed in the grid, yet 9600 is read back.
        QCOMPARE(s.modems[0].baudRate, 9600);
        QVERIFY(s.manager.enabled);
        QCOMPARE(s.manager.host, QStringLiteral("santral.local"));
        QCOMPARE(s.manager.port, quint16(5039));
        QCOMPARE(s.manager.user, QStringLiteral("kuryon"));

        // Read back into a new window as saved.
        TFrm_Cihaz_Baglanti again(ini());
        // The modem read back from the file lands in the same grid row it was typed in, and row 0
        // stays unticked.
        QCOMPARE(again.grdModem->item(1, 0)->checkState(), Qt::Checked);
        QCOMPARE(again.grdModem->item(0, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(again.edSunucu->text(), QStringLiteral("santral.local"));
    }

    void secretGoesToTheKeychainOnly_data()
    {
        QTest::addColumn<bool>("keychain");
        QTest::addColumn<bool>("typed"); // else written into the file by hand
        // Rows: a keychain with a password typed in the box; a keychain with the password only in
        // the INI, written by hand; no keychain with a typed password.
        QTest::newRow("typed") << true << true;
        QTest::newRow("from the file") << true << false;
        QTest::newRow("no keychain") << false << true;
    }
    void secretGoesToTheKeychainOnly()
    {
        QFETCH(bool, keychain);
        QFETCH(bool, typed);
        if (!typed) {
            QSettings s(ini(), QSettings::IniFormat);
            // Written before the window opens, so the window finds the password only in the file.
            s.setValue(QStringLiteral("Santral/Sifre"), QStringLiteral("s3cr3t-yazili"));
        }
        keys->setAvailable(keychain);
        TFrm_Cihaz_Baglanti w(ini());
        w.chkSantral->setChecked(true);
        w.edSunucu->setText(QStringLiteral("10.0.0.9"));
        w.edKullanici->setText(QStringLiteral("kuryon"));
        if (typed)
            w.edSifre->setText(QStringLiteral("s3cr3t-yazili"));
        // Saving succeeds even when there is no keychain to keep the password.
        QVERIFY(w.save());

        QFile f(ini());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("Sunucu=10.0.0.9"));
        // In every row, including the one that had it in the file, neither the password nor its
        // Sifre key is left in the INI.
        QVERIFY(!text.contains("s3cr3t") && !text.contains("Sifre"));
        // The password box is always emptied after saving.
        QVERIFY(w.edSifre->text().isEmpty());
        const QString key = calls::CallerIdSettings::secretKey(ini());
        if (keychain) {
            // The password is kept in the store under the key derived from the INI path, with no
            // message shown. A window opened afterwards tells the user that a password is saved.
            QCOMPARE(keys->secrets().value(key), QStringLiteral("s3cr3t-yazili"));
            QVERIFY(prompt->texts().isEmpty());
            TFrm_Cihaz_Baglanti again(ini());
            QCOMPARE(again.lblSifre->text(), QStringLiteral("Kayıtlı bir şifre var; değiştirmek için yenisini yazınız."));
        } else {
            QVERIFY(!keys->secrets().contains(key));
            // Without a keychain nothing is stored, the user is told once, and the label keeps
            // saying that the password cannot be saved.
            QCOMPARE(prompt->texts().size(), 1);
            QVERIFY(prompt->texts()[0].startsWith(QStringLiteral("Bu bilgisayarda anahtar zinciri")));
            QCOMPARE(w.lblSifre->text(), QStringLiteral("Bu bilgisayarda anahtar zinciri yok: şifre saklanamıyor."));
        }
    }

    void refusesWhatDoesNotRead_data()
    {
        // "field" picks which input is made unreadable: 0 the listen addresses, 1 the first modem
        // row, 2 the manager connection.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        // 300 is beyond 255, the largest value an IPv4 part can take.
        QTest::newRow("address") << 0 << "Dinlenecek adres geçersiz : 10.0.0.300";
        // Ticking row 0 with no port, line or rate is refused; the message counts modems from 1.
        QTest::newRow("modem without port") << 1 << "1. modemin portunu, hattını ve hızını yazınız !";
        // The manager switched on with the server, user and line left empty.
        QTest::newRow("manager without server") << 2 << "Santral için sunucu, kullanıcı ve hat yazınız !";
    }
    void refusesWhatDoesNotRead()
    {
        QFETCH(int, field);
        QFETCH(QString, message);
        TFrm_Cihaz_Baglanti w(ini());
        if (field == 0)
            w.edAdresler->setText(QStringLiteral("127.0.0.1, 10.0.0.300"));
        else if (field == 1)
            w.grdModem->item(0, 0)->setCheckState(Qt::Checked);
        else
            w.chkSantral->setChecked(true);
        // A refused save shows exactly that one message and creates no file, because cleanup
        // deleted it before this test ran.
        QVERIFY(!w.save());
        QCOMPARE(prompt->texts(), QStringList{message});
        QVERIFY(!QFile::exists(ini()));
    }
};

QTEST_MAIN(TestDeviceWindow)
#include "test_devicewindow.moc"
