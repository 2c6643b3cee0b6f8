// The firm window on a real registry and data folder: a new firm gets a
// database of its own copied from the template under a free name (never
// over an existing file), the code may not be empty, "Vazgeç" leaves
// nothing registered, "Firma Değiştir" commits the changed details.
#include "AdminFixture.h"

#include "admin/TFrm_Firma_Tanimlari.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using admin::TFrm_Firma_Tanimlari;

class TestFirms : public QObject {
    Q_OBJECT
private slots:
    void addWithoutCodeIsRefusedThenSaved();
    void newFileNeverReplacesAnExistingOne();
    void vazgecRegistersNothing();
    void changeCommitsTheDetails();
    void firmaSilMovesTheDatabaseAside();
};

namespace {
// Counts FIRMA_TANIM rows through the fixture's registry query. The where text is pasted into the
// SQL as it stands, so the default 1=1 counts every row, and firms(f, "FIRMA_KODU = 'X'") counts a
// single code.
int firms(const admintest::Fixture &f, const QString &where = QStringLiteral("1=1"))
{
    return f.scalar(QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE ") + where).toInt();
}

// A run is local when KURYON_TEST_SERVER is unset or empty. Only then can the data folder's files
// be read and written from here, so file checks are either made or the case is skipped on this
// condition.
bool localFolder()
{
    return qEnvironmentVariableIsEmpty("KURYON_TEST_SERVER");
}
} // namespace

void TestFirms::addWithoutCodeIsRefusedThenSaved()
{
    admintest::Fixture f;
    // The file list taken before any click shows whether the refused save created a database file.
    const QStringList before = testsupport::filesIn(testsupport::sharedDataDir());
    const int count = firms(f);
    TFrm_Firma_Tanimlari w(f.registry, f.dataFolder, f.cred);
    // The grid starts with one row per registered firm; the successful save below must raise that
    // count by one.
    QCOMPARE(w.Grd_Liste->rowCount(), count);

    w.Btn_Ekle->click();
    // While a new row is being added the close button is off, and it comes back on only after a
    // successful save.
    QVERIFY(!w.Btn_Kapat->isEnabled());
    w.field(QStringLiteral("UNVANI"))->setText(QStringLiteral("ÇAĞLAYAN SU"));
    // With an empty FIRMA_KODU the save returns false after exactly one message. The window stays
    // in Adding and keeps what was typed, so the code can be filled in and saved again.
    QVERIFY(!w.onKaydet());
    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.prompt.messages().first().text, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    QCOMPARE(int(w.mode()), int(TFrm_Firma_Tanimlari::Adding));
    QCOMPARE(w.field(QStringLiteral("UNVANI"))->text(), QStringLiteral("ÇAĞLAYAN SU"));
    if (localFolder())
        QCOMPARE(testsupport::filesIn(testsupport::sharedDataDir()), before);

    w.field(QStringLiteral("FIRMA_KODU"))->setText(QStringLiteral("ÇAĞ"));
    w.field(QStringLiteral("OZEL_ALAN_1"))->setText(QStringLiteral("Ziraat"));
    w.Mem_Notlar->setPlainText(QStringLiteral("ilk satır\nikinci satır"));
    QVERIFY(w.onKaydet());
    QVERIFY(w.Btn_Kapat->isEnabled());
    QCOMPARE(w.Grd_Liste->rowCount(), count + 1);

    const QString yol = f.scalar(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'ÇAĞ'")).toString();
    // DATA_YOL is a name built from the clock, four digits and three pairs, with an optional _N
    // suffix. newFileNeverReplacesAnExistingOne depends on this pattern.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}(_\\d+)?$")).match(yol).hasMatch());
    QCOMPARE(f.scalar(QStringLiteral("SELECT OZEL_ALAN_1 FROM FIRMA_TANIM WHERE FIRMA_KODU = 'ÇAĞ'")).toString(),
             QStringLiteral("Ziraat"));
    // The new database is a firm database: it opens with its settings row.
    db::Connection c;
    // The new firm file opens under its DATA_YOL and holds exactly one TANIMLAR row, which shows
    // it is a firm database with its settings row.
    c.open(data::paramsFor(data::firmDatabasePath(f.dataFolder, yol), f.cred));
    db::Transaction tr(c);
    QCOMPARE(db::Query::scalar(c, tr, QStringLiteral("SELECT COUNT(*) FROM TANIMLAR")).toInt(), 1);
}

void TestFirms::newFileNeverReplacesAnExistingOne()
{
    if (!localFolder())
        QSKIP("the placeholder files are made in a local data folder");
    admintest::Fixture f;
    // Files named after this second and the next few: the new firms must
    // take other names and leave them as they are.
    const QString dir = testsupport::sharedDataDir();
    // Four placeholders cover this second and the next three, the span in which the two saves
    // below may run. At 14:05:09 they end in _14_05_09.FDB through _14_05_12.FDB.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 4; ++s) {
        const QString path = dir + u'/' + now.addSecs(s).toString(QStringLiteral("yyyy_HH_mm_ss")) + QStringLiteral(".FDB");
        QFile file(path);
        // A file that is already there is left alone and kept out of taken, so only placeholders
        // written here are checked and removed afterwards.
        if (!file.exists()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("başka bir firmanın verisi");
            taken << path;
        }
    }

    TFrm_Firma_Tanimlari w(f.registry, f.dataFolder, f.cred);
    QStringList names;
    for (const QString &code : {QStringLiteral("BİR"), QStringLiteral("İKİ")}) {
        w.Btn_Ekle->click();
        w.field(QStringLiteral("FIRMA_KODU"))->setText(code);
        QVERIFY(w.onKaydet());
        names << f.scalar(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = '%1'").arg(code)).toString();
    }
    // Two firms added within the same second must still get distinct names, and both files must
    // exist in the shared data folder.
    QVERIFY(names.at(0) != names.at(1));
    for (const QString &name : names)
        QVERIFY(QFile::exists(data::firmDatabasePath(dir, name)));
    // Each placeholder must still hold exactly the bytes written into it, and only then is it
    // removed.
    for (const QString &path : taken) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("başka bir firmanın verisi"));
        file.close();
        QFile::remove(path);
    }
}

void TestFirms::vazgecRegistersNothing()
{
    admintest::Fixture f;
    const int count = firms(f);
    TFrm_Firma_Tanimlari w(f.registry, f.dataFolder, f.cred);
    w.Btn_Ekle->click();
    w.field(QStringLiteral("FIRMA_KODU"))->setText(QStringLiteral("GEÇİCİ"));
    w.Btn_Vazgec->click();
    // After Vazgeç the mode is back to None and neither the grid nor the registry gained a row.
    // Closing is then allowed, so onKapat returns true.
    QCOMPARE(int(w.mode()), int(TFrm_Firma_Tanimlari::None));
    QVERIFY(w.Btn_Kapat->isEnabled());
    QCOMPARE(w.Grd_Liste->rowCount(), count);
    QCOMPARE(firms(f), count);
    QVERIFY(w.onKapat());
}

void TestFirms::changeCommitsTheDetails()
{
    admintest::Fixture f;
    TFrm_Firma_Tanimlari w(f.registry, f.dataFolder, f.cred);
    // Finds the fixture's own firm by its code in column 0. If that code is missing, row stays -1
    // and the QVERIFY reports it.
    int row = -1;
    for (int r = 0; r < w.Grd_Liste->rowCount(); ++r)
        if (w.Grd_Liste->item(r, 0)->text() == f.firmCode)
            row = r;
    QVERIFY(row >= 0);
    w.Grd_Liste->setCurrentCell(row, 0);
    w.Btn_Degistir->click();
    QCOMPARE(w.field(QStringLiteral("FIRMA_KODU"))->text(), f.firmCode);
    QCOMPARE(w.field(QStringLiteral("DATA_YOL"))->text(), f.dataYol);
    // In Changing mode DATA_YOL is read-only. The registry check after saving confirms the path is
    // unchanged while the new title is committed.
    QVERIFY(w.field(QStringLiteral("DATA_YOL"))->isReadOnly());
    w.field(QStringLiteral("UNVANI"))->setText(QStringLiteral("YENİ ÜNVAN"));
    QVERIFY(w.onKaydet());
    QCOMPARE(f.scalar(QStringLiteral("SELECT UNVANI FROM FIRMA_TANIM WHERE FIRMA_KODU = '%1'").arg(f.firmCode)).toString(),
             QStringLiteral("YENİ ÜNVAN"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = '%1'").arg(f.firmCode)).toString(),
             f.dataYol);
    // Column 1 of the current row shows the new title without reopening the window.
    QCOMPARE(w.Grd_Liste->item(w.Grd_Liste->currentRow(), 1)->text(), QStringLiteral("YENİ ÜNVAN"));
}

void TestFirms::firmaSilMovesTheDatabaseAside()
{
    if (!localFolder())
        QSKIP("a server's files are not moved from here");
    admintest::Fixture f;
    TFrm_Firma_Tanimlari w(f.registry, f.dataFolder, f.cred);
    // Btn_Sil starts hidden, so deletion is driven by calling onFirmaSil directly.
    QVERIFY(w.Btn_Sil->isHidden());
    // setOwnDatabase names the firm file this run works in. The window refuses to delete that firm
    // with a message, and f.prompt.unexpected() stays empty.
    w.setOwnDatabase(f.firmPath);
    auto select = [&](const QString &code) {
        for (int r = 0; r < w.Grd_Liste->rowCount(); ++r)
            if (w.Grd_Liste->item(r, 0)->text() == code)
                w.Grd_Liste->setCurrentCell(r, 0);
    };

    // The firm the run works in is never deleted.
    select(f.firmCode);
    QVERIFY(!w.onFirmaSil());
    QCOMPARE(f.prompt.messages().last().text, QStringLiteral("Çalıştığınız firma silinemez !"));
    QVERIFY(f.prompt.unexpected().isEmpty());

    w.Btn_Ekle->click();
    w.field(QStringLiteral("FIRMA_KODU"))->setText(QStringLiteral("SİLİNECEK"));
    QVERIFY(w.onKaydet());
    const QString yol = f.scalar(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'SİLİNECEK'")).toString();
    const QString file = data::firmDatabasePath(f.dataFolder, yol);
    QVERIFY(QFile::exists(file));

    // No to the second question: nothing happens.
    select(QStringLiteral("SİLİNECEK"));
    // The scripted answers are used in order. Yes to the first question and no to the second
    // leaves both the registry row and the file in place.
    f.prompt.answer({true, false});
    QVERIFY(!w.onFirmaSil());
    QCOMPARE(firms(f, QStringLiteral("FIRMA_KODU = 'SİLİNECEK'")), 1);
    QVERIFY(QFile::exists(file));

    select(QStringLiteral("SİLİNECEK"));
    // Two yeses remove the registry row and move the file into Silinen under the shared data
    // folder. The moved file is named after its DATA_YOL, followed by an underscore and a suffix,
    // and exactly one such file must appear.
    f.prompt.answer({true, true});
    QVERIFY(w.onFirmaSil());
    QCOMPARE(firms(f, QStringLiteral("FIRMA_KODU = 'SİLİNECEK'")), 0);
    QVERIFY(!QFile::exists(file));
    const QStringList moved = QDir(testsupport::sharedDataDir() + QStringLiteral("/Silinen"))
                                  .entryList({yol + QStringLiteral("_*.FDB")}, QDir::Files);
    QCOMPARE(moved.size(), 1);
}

QTEST_MAIN(TestFirms)
#include "test_firms.moc"
