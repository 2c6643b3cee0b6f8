// The user window on a real registry: a new user stored with a hashed
// password and found by another attachment at once, the refusals, a change
// that keeps or replaces the password, and deletion (never the last user).
#include "AdminFixture.h"

#include "admin/TFrm_Kullanici.h"
#include "data/Password.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using admin::TFrm_Kullanici;

class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void addedUserIsStoredHashed();
    void refusesMissingNameOrPassword_data();
    void refusesMissingNameOrPassword();
    void changeKeepsOrReplacesPassword();
    void deleteCommitsAtOnceButNeverTheLast();
    void kapatWithoutUsersStaysOpen();
};

namespace {
// Joins the text of every cell with |, row by row and column by column, using an empty string for
// a cell with no item. A name in column 0 and its mask in column 1 therefore appear as
// NAME|******.
QString gridText(const TFrm_Kullanici &w)
{
    QStringList out;
    for (int r = 0; r < w.Grd_Liste->rowCount(); ++r)
        for (int c = 0; c < w.Grd_Liste->columnCount(); ++c)
            out << (w.Grd_Liste->item(r, c) ? w.Grd_Liste->item(r, c)->text() : QString());
    return out.join(u'|');
}
} // namespace

void TestUsers::addedUserIsStoredHashed()
{
    admintest::Fixture f;
    TFrm_Kullanici w(f.registry);
    // The default Fixture holds one user, ALİ. Until Ekle is clicked, the name field and Kaydet
    // are disabled.
    QCOMPARE(w.Grd_Liste->rowCount(), 1);
    QVERIFY(!w.Edt_Kullanici_Adi->isEnabled());
    QVERIFY(!w.Btn_Kaydet->isEnabled());

    w.Btn_Ekle->click();
    QCOMPARE(int(w.mode()), int(TFrm_Kullanici::Adding));
    // Adding switches to the second page and turns Kapat off, and the password field echoes in
    // Password mode.
    QCOMPARE(w.Pgc_Sayfalar->currentIndex(), 1);
    QVERIFY(!w.Btn_Kapat->isEnabled());
    QVERIFY(w.Edt_Kullanici_Adi->isEnabled());
    QCOMPARE(w.Edt_Sifre->echoMode(), QLineEdit::Password);
    w.Edt_Kullanici_Adi->setText(QStringLiteral("ŞEBNEM"));
    w.Edt_Sifre->setText(QStringLiteral("gizli-123"));
    QVERIFY(w.onKaydet());
    QVERIFY(f.prompt.messages().isEmpty());
    // After the save the first page is shown again, Kapat is back on and the typed password is
    // cleared from the field.
    QCOMPARE(w.Pgc_Sayfalar->currentIndex(), 0);
    QVERIFY(w.Btn_Kapat->isEnabled());
    QVERIFY(w.Edt_Sifre->text().isEmpty());

    // Committed: another workstation's login finds the user at once.
    const QString hash = f.scalar(QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'ŞEBNEM'")).toString();
    // The stored SIFRE is a hash that verifies against the typed password, and a new user gets
    // YONETICI stored as the text False.
    QVERIFY(data::isPasswordHash(hash));
    QVERIFY(data::verifyPassword(hash, QStringLiteral("gizli-123")));
    QCOMPARE(f.scalar(QStringLiteral("SELECT YONETICI FROM KULLANICI WHERE KULLANICI_ADI = 'ŞEBNEM'")).toString(),
             QStringLiteral("False"));
    // Closing and reopening the registry's own table reloads it from the database. Finding ŞEBNEM
    // there shows the row was committed, not just held by the window.
    f.registry.Tbl_Kullanicilar->close();
    f.registry.Tbl_Kullanicilar->open();
    QVERIFY(f.registry.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ŞEBNEM")));

    // The grid masks the password and never shows the hash.
    QCOMPARE(w.Grd_Liste->rowCount(), 2);
    const QString shown = gridText(w);
    QVERIFY2(!shown.contains(hash) && !shown.contains(QStringLiteral("gizli")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("ŞEBNEM|******")));
    QVERIFY(w.onKapat());
}

void TestUsers::refusesMissingNameOrPassword_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("no password") << "VELİ" << "";
    QTest::newRow("no name") << "" << "gizli";
    // A name made only of spaces is refused in the same way as an empty one.
    QTest::newRow("blank name") << "   " << "gizli";
}

void TestUsers::refusesMissingNameOrPassword()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    admintest::Fixture f;
    TFrm_Kullanici w(f.registry);
    w.Btn_Ekle->click();
    w.Edt_Kullanici_Adi->setText(name);
    w.Edt_Sifre->setText(password);
    QVERIFY(!w.onKaydet());
    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.prompt.messages().first().text, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
    QCOMPARE(f.prompt.messages().first().caption, QStringLiteral("Bilgi"));
    // A refused save keeps Adding mode, leaves Kaydet enabled and keeps the typed name.
    QCOMPARE(int(w.mode()), int(TFrm_Kullanici::Adding));
    QVERIFY(w.Btn_Kaydet->isEnabled());
    QCOMPARE(w.Edt_Kullanici_Adi->text(), name);

    // "Vazgeç" takes the new row away again.
    w.Btn_Vazgec->click();
    // Vazgeç drops the unsaved row from both the grid and the registry count.
    QCOMPARE(int(w.mode()), int(TFrm_Kullanici::None));
    QCOMPARE(w.Grd_Liste->rowCount(), 1);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);
}

void TestUsers::changeKeepsOrReplacesPassword()
{
    admintest::Fixture f;
    TFrm_Kullanici w(f.registry);
    // With a single user in the registry, this unqualified select reads ALİ's hash.
    const QString sql = QStringLiteral("SELECT SIFRE FROM KULLANICI");
    const QString before = f.scalar(sql).toString();

    // Degistir with the only row current opens ALİ for change and shows an empty password field.
    w.Btn_Degistir->click();
    QCOMPARE(int(w.mode()), int(TFrm_Kullanici::Changing));
    QCOMPARE(w.Edt_Kullanici_Adi->text(), QStringLiteral("ALİ"));
    QVERIFY(w.Edt_Sifre->text().isEmpty());
    w.Edt_Kullanici_Adi->setText(QStringLiteral("ALİ RIZA"));
    QVERIFY(w.onKaydet());
    // Saving with the password field left empty changes the name and keeps the stored hash.
    QCOMPARE(f.scalar(sql).toString(), before);
    QCOMPARE(f.scalar(QStringLiteral("SELECT KULLANICI_ADI FROM KULLANICI")).toString(), QStringLiteral("ALİ RIZA"));

    w.Btn_Degistir->click();
    w.Edt_Sifre->setText(QStringLiteral("yeni-şifre"));
    QVERIFY(w.onKaydet());
    // A typed password replaces the hash: the new password verifies and the fixture's old
    // ALİ-şifre no longer does.
    const QString after = f.scalar(sql).toString();
    QVERIFY(after != before);
    QVERIFY(data::verifyPassword(after, QStringLiteral("yeni-şifre")));
    QVERIFY(!data::verifyPassword(after, admintest::Fixture::password(QStringLiteral("ALİ"))));
}

void TestUsers::deleteCommitsAtOnceButNeverTheLast()
{
    admintest::Fixture f({QStringLiteral("ALİ"), QStringLiteral("VELİ")});
    TFrm_Kullanici w(f.registry);
    // The second row is chosen, and its name is read from the grid because the window decides the
    // row order.
    w.Grd_Liste->setCurrentCell(1, 0);
    const QString chosen = w.Grd_Liste->item(1, 0)->text();
    // A no to the confirmation deletes nothing. A yes deletes at once, which the registry count
    // shows without any further save.
    f.prompt.answer(false);
    QVERIFY(!w.onSil());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 2);

    f.prompt.answer(true);
    QVERIFY(w.onSil());
    QCOMPARE(f.prompt.messages().last().text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI WHERE KULLANICI_ADI = '%1'").arg(chosen)).toInt(), 0);

    // With one user left, deletion is refused with a message, and no scripted answer remains
    // queued.
    QVERIFY(!w.onSil());
    QCOMPARE(f.prompt.messages().last().text, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
    QCOMPARE(f.prompt.pendingAnswers(), 0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);
}

void TestUsers::kapatWithoutUsersStaysOpen()
{
    // An empty list leaves KULLANICI with no rows, because the fixture deletes every user before
    // adding the listed ones.
    admintest::Fixture f(QStringList{});
    TFrm_Kullanici w(f.registry);
    // Degistir on an empty grid only reports that there is no record. Closing is then refused with
    // a plain message asking for a user to be added.
    w.Btn_Degistir->click();
    QCOMPARE(f.prompt.messages().last().text, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
    QVERIFY(!w.onKapat());
    QCOMPARE(f.prompt.messages().last().text, QStringLiteral("Kullanıcı ekleyiniz"));
    QCOMPARE(int(f.prompt.messages().last().kind), int(common::Prompt::Kind::Plain));
}

QTEST_MAIN(TestUsers)
#include "test_users.moc"
