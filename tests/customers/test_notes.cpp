// The notes window for a customer and a product on a real firm database
// (read-only until "&Değiştir", what "&Tamam" and "&İptal" write), and the
// customer's mail link through the recording shell.
#include "CustomerTestData.h"

#include "customers/CustomerMail.h"
#include "customers/TFrm_Notlar.h"
#include "data/ChangeNotifier.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>

using customers::TFrm_Notlar;

namespace {
// Gives product 1 a known note. Only readOnlyUntilDegistir runs it, and its product row expects
// this text as "before".
const char *kProduct = "UPDATE STOK SET NOTLAR = 'Depozitolu' WHERE ID = 1;";
}

class TestNotes : public QObject {
    Q_OBJECT
private slots:
    void readOnlyUntilDegistir_data();
    void readOnlyUntilDegistir();
    void nothingWrittenWithoutAChange_data();
    void nothingWrittenWithoutAChange();
    void handlerRefusesAMissingRecord();
    void mailLinkKeepsNameAndAddressIntact_data();
    void mailLinkKeepsNameAndAddressIntact();
    void mailWithoutAddress();
};

void TestNotes::readOnlyUntilDegistir_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("table");

    // Kind 1 reads from the CARI table and kind 2 from STOK. The window title carries the record's
    // name.
    QTest::newRow("customer") << 1 << "Notlar: ŞAHİN SU ait notlar." << "Kapıcıya bırakın" << "CARI";
    QTest::newRow("product") << 2 << "Notlar: Damacana ait notlar." << "Depozitolu" << "STOK";
}

void TestNotes::readOnlyUntilDegistir()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, before);
    QFETCH(QString, table);

    custtest::Fixture f;
    f.execute(kProduct);
    // Counts each committed signal, so the test can tell whether a save reached the database
    // layer.
    QSignalSpy committed(&f.dm().changes(), &data::ChangeNotifier::committed);
    TFrm_Notlar w(f.dm());
    // The window loads record 1 of the given kind, and prepare reports success.
    QVERIFY(w.prepare(kind, 1));
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(w.Lbl_Baslik->text(), QStringLiteral("Notlar Bölümü :"));
    QCOMPARE(w.Btn_Degistir->text(), QStringLiteral("&Değiştir"));
    QCOMPARE(w.Mem_Notlar->toPlainText(), before);

    // Typing does nothing until "&Değiştir".
    QVERIFY(w.Mem_Notlar->isReadOnly());
    // While read-only, the typed text is dropped and the note stays as it was.
    testsupport::typeText(w.Mem_Notlar, QStringLiteral("xyz"));
    QCOMPARE(w.Mem_Notlar->toPlainText(), before);

    w.Btn_Degistir->click();
    QVERIFY(!w.Mem_Notlar->isReadOnly());
    QCOMPARE(w.focusWidget(), w.Mem_Notlar);
    // Moves the cursor to the end so the typed text is added after the old note rather than before
    // it.
    w.Mem_Notlar->moveCursor(QTextCursor::End);
    testsupport::typeText(w.Mem_Notlar, QStringLiteral(", ÇIĞLIK"));
    // onTamam saves the note, accepts the dialog and returns true.
    QVERIFY(w.onTamam());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const QString stored = f.scalar(QStringLiteral("select notlar from %1 where id = 1").arg(table)).toString();
    QCOMPARE(stored, before + QStringLiteral(", ÇIĞLIK"));
    QCOMPARE(committed.size(), 1);
    // Exactly one commit, and its ChangeSet names only row 1 of the table that was edited.
    QCOMPARE(committed.first().first().value<data::ChangeSet>().keys(table), (QSet<qint64>{1}));
}

void TestNotes::nothingWrittenWithoutAChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Tamam while read-only") << "tamam";
    QTest::newRow("Tamam after Değiştir, text unchanged") << "degistir-tamam";
    QTest::newRow("İptal after typing") << "iptal";
    QTest::newRow("Esc after typing") << "esc";
}

void TestNotes::nothingWrittenWithoutAChange()
{
    QFETCH(QString, how);

    custtest::Fixture f;
    QSignalSpy committed(&f.dm().changes(), &data::ChangeNotifier::committed);
    QWidget host;
    QString focused;
    // Runs inside the notes dialog's modal loop that nav.open starts below.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TFrm_Notlar *>(QApplication::activeModalWidget());
        QVERIFY(w);
        // Reads the focus before any click. Every case expects it to start on Btn_Iptal.
        focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
        // The "tamam" case presses Tamam while the note is still read-only. The others unlock it
        // first.
        if (how != QLatin1String("tamam"))
            w->Btn_Degistir->click();
        if (how == QLatin1String("iptal") || how == QLatin1String("esc"))
            testsupport::typeText(w->Mem_Notlar, QStringLiteral("silinecek"));
        if (how == QLatin1String("iptal"))
            w->Btn_Iptal->click();
        else if (how == QLatin1String("esc"))
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->Btn_Tamam->click();
    });
    // Opens the notes of customer 1 (kind 1, id 1) through the handler.
    const QVariant saved = f.nav.open(common::nav::Notes, {{"kind", 1}, {"id", 1}}, &host);
    // In every case nothing is saved, so the handler returns an invalid QVariant.
    QVERIFY(!saved.isValid());
    QCOMPARE(focused, QStringLiteral("Btn_Iptal"));
    QCOMPARE(f.customerValue(1, "NOTLAR").toString(), QStringLiteral("Kapıcıya bırakın"));
    QCOMPARE(committed.size(), 0);
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestNotes::handlerRefusesAMissingRecord()
{
    custtest::Fixture f;
    // ID 999 is not in the database and kind 3 is not a known kind. Each call returns invalid and
    // shows one "not found" prompt.
    QVERIFY(!f.nav.open(common::nav::Notes, {{"kind", 1}, {"id", 999}}).isValid());
    QVERIFY(!f.nav.open(common::nav::Notes, {{"kind", 3}, {"id", 1}}).isValid());
    QCOMPARE(f.prompt.texts(), (QStringList{"Kayıt bulunamadı !", "Kayıt bulunamadı !"}));
}

void TestNotes::mailLinkKeepsNameAndAddressIntact_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("recipient"); // as the mail program reads it back

    QTest::newRow("plain") << "ali@example.com" << "Ali Veli" << "\"Ali Veli\" <ali@example.com>";
    QTest::newRow("no name") << "ali@example.com" << "" << "ali@example.com";
    // In a mailto link, &, ?, # and a comma could split the query, start a fragment or add a
    // second recipient. They must come back unchanged.
    QTest::newRow("name with & ? # and a comma") << "su@example.com" << "Ali & Oğlu, Su? #1"
                                                 << "\"Ali & Oğlu, Su? #1\" <su@example.com>";
    // The quotes come back escaped with backslashes, and the CR LF comes back as one blank, so the
    // name stays on a single header line.
    QTest::newRow("quotes and a line break in the name") << "a@b.com" << "\"Çağ\"\r\nSu"
                                                         << "\"\\\"Çağ\\\" Su\" <a@b.com>";
    // The address's own "?cc=…&bcc=…#x" must stay inside the recipient and must not become query
    // fields or a fragment.
    QTest::newRow("address with fields of its own") << "a b@x.com?cc=c@d.com&bcc=e@f.com#x" << "Ayşe"
                                                    << "\"Ayşe\" <a b@x.com?cc=c@d.com&bcc=e@f.com#x>";
    // An empty string still produces a link with an empty recipient. The missing-address prompt is
    // tested separately in mailWithoutAddress.
    QTest::newRow("empty address") << "" << "Ayşe" << "";
}

void TestNotes::mailLinkKeepsNameAndAddressIntact()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QString, recipient);

    // Installs a new recording shell whose calls() lists each URL it was asked to open.
    auto &shell = common::RecordingShell::installNew();
    QVERIFY(customers::sendCustomerMail(nullptr, address, name));
    QCOMPARE(shell.calls().size(), 1);
    const QUrl url = shell.calls().first().url;
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QVERIFY(url.isValid());
    // Since any # is kept encoded inside the recipient, the link never ends up with a fragment.
    QVERIFY(!url.hasFragment());
    QCOMPARE(url.path(QUrl::FullyDecoded), recipient);
    // No subject, a body of one blank, and nothing else.
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems(QUrl::FullyDecoded),
             (QList<QPair<QString, QString>>{{QStringLiteral("body"), QStringLiteral(" ")}}));
    // Read back from its text, as the desktop would get it.
    const QUrl reread(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    QCOMPARE(reread.path(QUrl::FullyDecoded), recipient);
    QCOMPARE(QUrlQuery(reread).queryItems().size(), 1);
}

void TestNotes::mailWithoutAddress()
{
    auto &shell = common::RecordingShell::installNew();
    auto &prompt = common::ScriptedPrompt::installNew();
    // A null QVariant address sends nothing, returns false and shows the warning prompt instead.
    QVERIFY(!customers::sendCustomerMail(nullptr, QVariant(), QStringLiteral("Ayşe")));
    QVERIFY(shell.calls().isEmpty());
    QCOMPARE(prompt.last().text, QStringLiteral("E-Posta Bulunamadı !"));
    QCOMPARE(prompt.last().caption, QStringLiteral("Uyarı"));
}

QTEST_MAIN(TestNotes)
#include "test_notes.moc"
