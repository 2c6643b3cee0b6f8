// The group editor on a real firm database: adding beside and under a
// group, renaming in place, the delete checks in their order, "Kaydet" and
// "İptal" (a deleted group comes back), and the editor opened over a card
// that holds a new customer not yet saved.
#include "customers/CustomerListData.h"

#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/WindowRegistry.h"
#include "customers/CustomerListPage.h"
#include "customers/GroupTree.h"
#include "customers/TFrm_Cari_Grup.h"
#include "customers/Windows.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Query.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using common::Prompt;
using customers::TFrm_Cari_Grup;

namespace {

struct Fixture : testsupport::WindowFixture {
    Fixture() { execute(customertest::kFirm); }

    // The committed groups as "id:parent:name", seen from another attachment.
    QStringList stored() const
    {
        db::Connection c;
        c.open(data::paramsFor(firmPath, cred));
        db::Transaction tr(c);
        db::Query q(c, tr);
        q.execute(QStringLiteral("select pr_id, pr_parent, pr_name from cari_grup order by pr_id"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    qint64 committedCustomers(const QString &name) const
    {
        db::Connection c;
        c.open(data::paramsFor(firmPath, cred));
        db::Transaction tr(c);
        return db::Query::scalar(c, tr, QStringLiteral("select count(*) from cari where cari_adi = :n"), {{QStringLiteral("N"), name}})
            .toLongLong();
    }
};

const QStringList kStored{"1:-1:Bireysel", "2:-1:Kurumsal", "3:1:Site", "4:-1:Boş"};

// Finishes the name the in-place editor holds.
void typeName(QTreeWidget *tree, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last name's editor
    auto *editor = tree->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Yeni Grup"));
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the name queued
}

} // namespace

class TestCustomerGroups : public QObject {
    Q_OBJECT
private slots:
    void addRenameAndSave();
    void deleteChecksInOrder();
    void cancelBringsADeletedGroupBack();
    void editorOverACardWithANewCustomer();
    void savedGroupsShowOnThePage();
};

void TestCustomerGroups::addRenameAndSave()
{
    Fixture f;
    TFrm_Cari_Grup dlg(f.dm(), nullptr, 3);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Grup - İşlemler"));
    QCOMPARE(dlg.currentGroup(), 3);
    QStringList menu;
    for (QAction *a : dlg.menu()->actions())
        menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(menu, (QStringList{"Grup Ekle", "Alt Grup Ekle", "|", "Grup Sil"}));

    // Beside "Site": under "Bireysel"; the name is typed in place.
    dlg.onGrupEkle();
    const qint64 apartman = dlg.currentGroup();
    QVERIFY(apartman > 4);
    typeName(dlg.tree(), QStringLiteral("Apartman"));
    // Under "Kurumsal".
    dlg.setCurrentGroup(2);
    dlg.onAltGrupEkle();
    const qint64 fabrika = dlg.currentGroup();
    typeName(dlg.tree(), QStringLiteral("Fabrika"));
    QCOMPARE(dlg.tree()->currentItem()->parent()->text(0), QStringLiteral("Kurumsal"));
    // With no group focused: at the top level.
    dlg.tree()->setCurrentItem(nullptr);
    dlg.onGrupEkle();
    const qint64 diger = dlg.currentGroup();
    typeName(dlg.tree(), QStringLiteral("Diğer"));
    dlg.renameGroup(4, QStringLiteral("Boş Grup"));
    QCOMPARE(f.stored(), kStored); // nothing is committed before "Kaydet"

    dlg.saveButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.stored(), (QStringList{"1:-1:Bireysel", "2:-1:Kurumsal", "3:1:Site", "4:-1:Boş Grup",
                                      QStringLiteral("%1:1:Apartman").arg(apartman),
                                      QStringLiteral("%1:2:Fabrika").arg(fabrika),
                                      QStringLiteral("%1:-1:Diğer").arg(diger)}));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerGroups::deleteChecksInOrder()
{
    Fixture f;
    TFrm_Cari_Grup dlg(f.dm());
    dlg.show();
    const struct {
        qint64 group;
        const char *text;
        const char *caption;
    } refused[] = {
        {1, "Önce Alt grup silinmeli !", "Uyarı"}, // sub-groups and customers: the sub-groups first
        {3, "Bu grup silinemez !", "Bilgi"},
        {2, "Bu grup silinemez !", "Bilgi"},
    };
    for (const auto &r : refused) {
        f.prompt.clear();
        dlg.setCurrentGroup(r.group);
        dlg.onGrupSil();
        QCOMPARE(f.prompt.texts(), QStringList{QString::fromUtf8(r.text)}); // no question asked
        QCOMPARE(f.prompt.last().caption, QString::fromUtf8(r.caption));
        QCOMPARE(f.prompt.last().icon, Prompt::Icon::Information);
    }
    // A sub-group added here and not saved yet is a sub-group too.
    dlg.setCurrentGroup(4);
    dlg.onAltGrupEkle();
    const qint64 added = dlg.currentGroup();
    typeName(dlg.tree(), QStringLiteral("Yeni"));
    dlg.setCurrentGroup(4);
    f.prompt.clear();
    dlg.onGrupSil();
    QCOMPARE(f.prompt.texts(), QStringList{"Önce Alt grup silinmeli !"});

    // An empty group: the question, then the group goes (on "Kaydet").
    dlg.setCurrentGroup(added);
    f.prompt.clear();
    f.prompt.answer(false);
    dlg.onGrupSil();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(dlg.currentGroup(), added);
    f.prompt.answer(true);
    dlg.onGrupSil();
    dlg.setCurrentGroup(4);
    f.prompt.answer(true);
    dlg.onGrupSil();
    QVERIFY(!customers::findGroupItem(dlg.tree(), 4));
    dlg.onKaydet();
    QCOMPARE(f.stored(), (QStringList{"1:-1:Bireysel", "2:-1:Kurumsal", "3:1:Site"}));
}

void TestCustomerGroups::cancelBringsADeletedGroupBack()
{
    Fixture f;
    TFrm_Cari_Grup dlg(f.dm(), nullptr, 4);
    dlg.show();
    f.prompt.answer(true);
    dlg.onGrupSil();
    dlg.renameGroup(2, QStringLiteral("Şirketler"));
    dlg.onGrupEkle();
    QCOMPARE(dlg.tree()->topLevelItemCount(), 3);
    dlg.cancelButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(f.stored(), kStored);
    // Opened again, the tree is as stored.
    TFrm_Cari_Grup again(f.dm());
    QVERIFY(customers::findGroupItem(again.tree(), 4));
    QCOMPARE(customers::findGroupItem(again.tree(), 2)->text(0), QStringLiteral("Kurumsal"));
}

void TestCustomerGroups::editorOverACardWithANewCustomer()
{
    // The card's new customer, posted in the card's transaction and not saved.
    Fixture f;
    qint64 saved = -1;
    for (const bool save : {true, false}) {
        data::RecordSession card(f.dm());
        db::Dataset *customer = card.copy(*f.dm().Tbl_Cari_Kart);
        customer->open();
        customer->insert();
        customer->setValue(QStringLiteral("CARI_ADI"), QStringLiteral("Yeni Müşteri"));
        customer->setValue(QStringLiteral("CARI_GRUP_ID"), 1);
        customer->post();

        TFrm_Cari_Grup dlg(f.dm(), nullptr, 1);
        dlg.show();
        dlg.onAltGrupEkle();
        if (save)
            saved = dlg.currentGroup();
        typeName(dlg.tree(), save ? QStringLiteral("Kaydedilen") : QStringLiteral("Vazgeçilen"));
        if (save)
            dlg.onKaydet();
        else
            dlg.onIptal();
        QVERIFY2(f.stored().contains(QStringLiteral("%1:1:Kaydedilen").arg(saved)), qPrintable(f.stored().join(u'|')));
        QVERIFY(!f.stored().join(u'|').contains(QStringLiteral("Vazgeçilen")));
        // The card's customer is still the card's: neither saved nor undone.
        QCOMPARE(f.committedCustomers(QStringLiteral("Yeni Müşteri")), save ? 0 : 1);
        QCOMPARE(customer->value(QStringLiteral("CARI_ADI")).toString(), QStringLiteral("Yeni Müşteri"));
        customer->edit();
        customer->setValue(QStringLiteral("CARI_GRUP_ID"), save ? saved : 2);
        data::SaveScope scope(card);
        scope.post(*customer);
        scope.commit();
        QCOMPARE(f.committedCustomers(QStringLiteral("Yeni Müşteri")), save ? 1 : 2);
    }
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerGroups::savedGroupsShowOnThePage()
{
    Fixture f;
    QWidget host;
    common::Navigator nav(&f.dm(), &host);
    common::WindowRegistry registry;
    customers::registerWindows(registry);
    nav.setHandlers(registry.handlers());
    customers::CustomerListPage page(f.dm(), nav);
    page.show();
    page.selectGroup(3);

    // Through the navigator, as the page opens it: a group renamed, "Kaydet".
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TFrm_Cari_Grup *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QCOMPARE(dlg->currentGroup(), 3);
        dlg->renameGroup(3, QStringLiteral("Siteler"));
        dlg->saveButton()->click();
    });
    page.onGrupDuzenle();
    QCOMPARE(page.groupTree()->currentItem()->text(0), QStringLiteral("Siteler"));
    QCOMPARE(page.currentGroup(), 3);
    QCOMPARE(gridtest::shown(*page.grid(), QStringLiteral("CARI_ADI")), QStringList{"Şükrü"});
    QVERIFY(f.prompt.messages().isEmpty());
}

QTEST_MAIN(TestCustomerGroups)
#include "test_customergroups.moc"
