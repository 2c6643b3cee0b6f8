// The product group editor on a real firm database: groups added beside
// and below the focused one, renamed in place, deleted only when empty;
// "Kaydet" and "İptal" decide everything at once, in the window's own
// transaction.
#include "EditorTest.h"

#include "common/Prompt.h"
#include "common/WindowRegistry.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"
#include "common/GroupTableModel.h"
#include "definitions/TFrm_Stok_Grup.h"
#include "definitions/Windows.h"
#include "support/TypeText.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

using definitions::TFrm_Stok_Grup;
using edtest::committed;
using edtest::rows;
using testsupport::WindowFixture;

namespace {
// Su (1) > Damacana (3), Pet (4) > Küçük Pet (5); Tüp (2) holds product 1.
const char *kGroups = "INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Su');"
                      "INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, -1, 'Tüp');"
                      "INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (4, 1, 'Pet');"
                      "INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (3, 1, 'Damacana');"
                      "INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (5, 4, 'Küçük Pet');"
                      "INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_ADI) VALUES (1, 2, 'Tüp 12 kg');"
                      "INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_ADI) VALUES (2, 5, 'Pet 0,5 l');"
                      "ALTER SEQUENCE GEN_STOK_GRUP_ID RESTART WITH 9;" // new groups: 10, 11, ...
                      "ALTER SEQUENCE GEN_STOK_ID RESTART WITH 9;";

// The tree as text: "name(key)", children in brackets.
QString outline(const QAbstractItemModel *m, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        QString s = i.data().toString();
        if (m->rowCount(i) > 0)
            s += u'[' + outline(m, i) + u']';
        parts << s;
    }
    return parts.join(u',');
}

QString committedTree(const WindowFixture &f)
{
    db::Transaction tr(f.dm().IBDatabase);
    db::Query q(f.dm().IBDatabase, tr);
    q.execute(QStringLiteral("select pr_id, pr_parent, pr_name from stok_grup order by pr_id"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1<%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    q.close();
    return rows.join(u' ');
}
} // namespace

class TestStockGroups : public QObject {
    Q_OBJECT
private slots:
    void showsTheTreeBySiblingKey();
    void addsBesideAndBelowTheFocusedGroup();
    void firstGroupOfAnEmptyTreeIsTopLevel_data();
    void firstGroupOfAnEmptyTreeIsTopLevel();
    void renamesInPlace();
    void deleteChecks_data();
    void deleteChecks();
    void cancelRestoresTheTree();
    void aPendingProductIsNeitherCommittedNorUndone_data();
    void aPendingProductIsNeitherCommittedNorUndone();
    void navigatorFocusesTheGroupAndGivesTheSavedOne();
};

void TestStockGroups::showsTheTreeBySiblingKey()
{
    WindowFixture f;
    f.execute(kGroups);
    f.execute("INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (8, 77, 'Yetim');");
    TFrm_Stok_Grup w(f.dm());
    QCOMPARE(w.windowTitle(), QStringLiteral("Grup - İşlemler"));
    // siblings by key; a group whose parent is gone is shown at the top
    QCOMPARE(outline(w.model()), QStringLiteral("Su[Damacana,Pet[Küçük Pet]],Tüp,Yetim"));
    QVERIFY(w.tree()->isHeaderHidden());
    QStringList menu;
    for (QAction *a : w.operations()->actions())
        menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(menu, (QStringList{"Grup Ekle", "Alt Grup Ekle", "|", "Grup Sil"}));
}

// "Grup Ekle" goes beside the focused group, "Alt Grup Ekle" below it; both
// are stored with an empty name when nothing is typed.
void TestStockGroups::addsBesideAndBelowTheFocusedGroup()
{
    WindowFixture f;
    f.execute(kGroups);
    TFrm_Stok_Grup w(f.dm());
    QSignalSpy committedSpy(&f.dm().changes(), &data::ChangeNotifier::committed);
    w.focusGroup(4); // Pet, under Su
    w.onGrupEkle();
    QCOMPARE(w.focusedGroup(), 10);
    w.focusGroup(4);
    w.onAltGrupEkle();
    QCOMPARE(w.focusedGroup(), 11);
    w.focusGroup(2); // Tüp, top level
    w.onGrupEkle();
    QCOMPARE(rows(f, QStringLiteral("STOK_GRUP")), 5); // pending until "Kaydet"
    w.onKaydet();

    QCOMPARE(committedTree(f), QStringLiteral("1<-1:Su 2<-1:Tüp 3<1:Damacana 4<1:Pet 5<4:Küçük Pet 10<1: 11<4: 12<-1:"));
    QCOMPARE(committedSpy.count(), 1);
    QVERIFY(committedSpy.at(0).at(0).value<data::ChangeSet>().touches(QStringLiteral("STOK_GRUP")));
}

void TestStockGroups::firstGroupOfAnEmptyTreeIsTopLevel_data()
{
    QTest::addColumn<bool>("sub");
    QTest::newRow("Grup Ekle") << false;
    QTest::newRow("Alt Grup Ekle") << true;
}

void TestStockGroups::firstGroupOfAnEmptyTreeIsTopLevel()
{
    QFETCH(bool, sub);
    WindowFixture f;
    TFrm_Stok_Grup w(f.dm());
    sub ? w.onAltGrupEkle() : w.onGrupEkle();
    w.onKaydet();
    QCOMPARE(committedTree(f), QStringLiteral("1<-1:"));
}

// A name typed into the tree is stored on "Kaydet", Turkish letters and
// all; the group last worked on is handed back.
void TestStockGroups::renamesInPlace()
{
    WindowFixture f;
    f.execute(kGroups);
    TFrm_Stok_Grup w(f.dm());
    w.show();
    w.focusGroup(3);
    w.tree()->edit(w.tree()->currentIndex());
    QLineEdit *editor = edtest::openEditor(w.tree());
    QVERIFY(editor);
    editor->selectAll();
    testsupport::typeText(editor, QStringLiteral("Damacana 19 l"));
    w.focusGroup(2);
    w.onAltGrupEkle();
    editor = edtest::openEditor(w.tree());
    QVERIFY(editor);
    testsupport::typeText(editor, QStringLiteral("Büyük Tüp"));
    w.onKaydet();

    QCOMPARE(committed(f, QStringLiteral("select pr_name from stok_grup where pr_id = 3")).toString(), QStringLiteral("Damacana 19 l"));
    QCOMPARE(committed(f, QStringLiteral("select pr_name || '<' || pr_parent from stok_grup where pr_id = 10")).toString(),
             QStringLiteral("Büyük Tüp<2"));
    QCOMPARE(w.chosenId().toLongLong(), 10);
}

void TestStockGroups::deleteChecks_data()
{
    QTest::addColumn<qint64>("group");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("deleted");
    // Su holds no product itself, Pet neither, but both have subgroups
    QTest::newRow("alt grubu var") << qint64(1) << true << "Önce Alt grup silinmeli !" << "Uyarı" << false;
    QTest::newRow("alt grubunun ürünü var") << qint64(4) << true << "Önce Alt grup silinmeli !" << "Uyarı" << false;
    QTest::newRow("ürünü var") << qint64(2) << true << "Bu grup silinemez !" << "Bilgi" << false;
    QTest::newRow("boş, evet") << qint64(3) << true << "Bu kaydı silmek istiyor musunuz?" << "Dikkat" << true;
    QTest::newRow("boş, hayır") << qint64(3) << false << "Bu kaydı silmek istiyor musunuz?" << "Dikkat" << false;
}

// The question comes only after both checks pass; a refusal is an
// information box; a deletion waits for "Kaydet".
void TestStockGroups::deleteChecks()
{
    QFETCH(qint64, group);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(bool, deleted);
    WindowFixture f;
    f.execute(kGroups);
    TFrm_Stok_Grup w(f.dm());
    w.focusGroup(group);
    f.prompt.answer(answer);
    w.onGrupSil();

    QCOMPARE(f.prompt.texts(), QStringList{message});
    QCOMPARE(f.prompt.last().caption, caption);
    QCOMPARE(f.prompt.last().icon, caption == QStringLiteral("Dikkat") ? common::Prompt::Icon::Warning : common::Prompt::Icon::Information);
    QCOMPARE(w.model()->indexOfKey(group).isValid(), !deleted);
    QCOMPARE(rows(f, QStringLiteral("STOK_GRUP"), QStringLiteral("pr_id = %1").arg(group)), 1);
    w.onKaydet();
    QCOMPARE(rows(f, QStringLiteral("STOK_GRUP"), QStringLiteral("pr_id = %1").arg(group)), deleted ? 0 : 1);
}

// Additions, a rename and deletions, then "İptal": the tree is as it was,
// and no change is announced. A new subgroup blocks its parent meanwhile.
void TestStockGroups::cancelRestoresTheTree()
{
    WindowFixture f;
    f.execute(kGroups);
    const QString before = committedTree(f);
    TFrm_Stok_Grup w(f.dm());
    QSignalSpy committedSpy(&f.dm().changes(), &data::ChangeNotifier::committed);
    f.prompt.setDefaultAnswer(true);
    w.focusGroup(3);
    w.onAltGrupEkle(); // 10 under Damacana
    w.focusGroup(3);
    w.onGrupSil();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Önce Alt grup silinmeli !"));
    w.focusGroup(10);
    w.onGrupSil();
    w.focusGroup(3);
    w.onGrupSil();
    w.focusGroup(1);
    w.onGrupEkle();
    w.model()->setData(w.model()->indexOfKey(1), QStringLiteral("Sular"));
    QCOMPARE(outline(w.model()), QStringLiteral("Sular[Pet[Küçük Pet]],Tüp,"));
    w.onIptal();

    QCOMPARE(w.result(), QDialog::Rejected);
    QCOMPARE(committedTree(f), before);
    QCOMPARE(committedSpy.count(), 0);
    TFrm_Stok_Grup again(f.dm());
    QCOMPARE(outline(again.model()), QStringLiteral("Su[Damacana,Pet[Küçük Pet]],Tüp"));
}

void TestStockGroups::aPendingProductIsNeitherCommittedNorUndone_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Kaydet") << true;
    QTest::newRow("İptal") << false;
}

// Opened from a product card that holds a new product in its own
// transaction, the editor decides only about its groups.
void TestStockGroups::aPendingProductIsNeitherCommittedNorUndone()
{
    QFETCH(bool, save);
    WindowFixture f;
    f.execute(kGroups);
    data::RecordSession card(f.dm());
    db::Dataset *product = card.copy(*f.dm().Tbl_Stok_Kart);
    product->setSelectSql(QStringLiteral("select * from stok where id = -1"));
    product->open();
    product->insert();
    product->setValue(QStringLiteral("STOK_ADI"), QStringLiteral("Yeni Ürün"));
    product->setValue(QStringLiteral("STOK_GRUP_ID"), 3);
    product->post();

    TFrm_Stok_Grup w(f.dm());
    w.focusGroup(1);
    w.onAltGrupEkle();
    save ? w.onKaydet() : w.onIptal();

    QCOMPARE(rows(f, QStringLiteral("STOK_GRUP")), save ? 6 : 5);
    QCOMPARE(rows(f, QStringLiteral("STOK")), 2);
    QCOMPARE(db::Query::scalar(f.dm().IBDatabase, card.transaction(), QStringLiteral("select count(*) from stok")).toInt(), 3);
    card.transaction().commit();
    QCOMPARE(rows(f, QStringLiteral("STOK")), 3);
}

void TestStockGroups::navigatorFocusesTheGroupAndGivesTheSavedOne()
{
    WindowFixture f;
    f.execute(kGroups);
    common::WindowRegistry registry;
    definitions::registerWindows(registry);
    QWidget host;
    common::Navigator nav(&f.dm(), &host);
    nav.setHandlers(registry.handlers());

    qint64 focused = -1;
    edtest::onModal<TFrm_Stok_Grup>([&](TFrm_Stok_Grup *w) {
        focused = w->focusedGroup();
        w->onAltGrupEkle();
        w->onKaydet();
    });
    const QVariant result = nav.open(common::nav::StockGroups, {{QStringLiteral("groupId"), 4}});
    QCOMPARE(focused, 4);
    QCOMPARE(result.toLongLong(), 10);
    QCOMPARE(committed(f, QStringLiteral("select pr_parent from stok_grup where pr_id = 10")).toLongLong(), 4);

    edtest::onModal<TFrm_Stok_Grup>([&](TFrm_Stok_Grup *w) { w->onKaydet(); });
    QVERIFY(!nav.open(common::nav::StockGroups).isValid()); // nothing worked on
    QVERIFY(f.prompt.messages().isEmpty());
}

QTEST_MAIN(TestStockGroups)
#include "test_stockgroups.moc"
