#pragma once
// "Kayıt Arama": every customer by code and name with a filter row, from
// which the operator opens a customer's card or adds a new customer. The
// filter ignores upper and lower case, Turkish letters included, and takes
// "%", "_" and quotes as they are.
#include <QDialog>
#include <QVariant>

class QPushButton;

namespace common {
class ListGrid;
class Navigator;
} // namespace common
namespace data {
class ChangeSet;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace customers {

class TFrm_Cari_Arama : public QDialog {
    Q_OBJECT
public:
    // The navigator's handler: shows the window modally. Result: the last
    // customer saved in a card opened from it, invalid when none was.
    static QVariant open(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *from = nullptr);

    TFrm_Cari_Arama(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);
    ~TFrm_Cari_Arama() override;

    // Reads the list, empties the filter and puts the cursor in the code's
    // filter cell.
    void showList();
    // "Hesap Bilgisi" (also Enter and a double click in the list).
    void onHesapBilgisi();
    // "Kayıt Ekle".
    void onKayitEkle();

    QVariant chosenId() const { return m_chosen; }
    common::ListGrid *grid() const { return m_grid; }
    db::Dataset *dataset() const { return m_list; }

    QPushButton *Btn_Kayit_Ekle, *Btn_Hesap_Bilgisi, *Btn_Kapat;

private:
    void onCommitted(const data::ChangeSet &changes);

    data::TFrm_DataModule &m_dm;
    common::Navigator &m_nav;
    db::Dataset *m_list;
    common::ListGrid *m_grid;
    QVariant m_chosen;
};

} // namespace customers
