#pragma once
// What the cash windows that edit one row in a transaction of their own
// (the cash voucher, the escrow pair, the deposit row) have in common: the
// window's RecordSession, "Kaydet" and "İptal" as the only ways out (Esc
// and the title bar's close do nothing; "İptal" rolls the session back),
// the date and time boxes, and the check on "Kaydet" that the row is still
// there.
#include <QDialog>
#include <QVariant>
#include <memory>

class QHBoxLayout;
class QLineEdit;

namespace db { class Dataset; }
namespace data {
class RecordSession;
class SaveScope;
class TFrm_DataModule;
} // namespace data

namespace cash {

class VoucherDialog : public QDialog {
    Q_OBJECT
public:
    enum class Result { Saved, Cancelled, NotFound, AlreadyOpen };

    ~VoucherDialog() override;

    bool found() const { return m_found; }
    db::Dataset *dataset() const { return m_ds; }
    QLineEdit *dateBox() const { return m_date; }
    QLineEdit *timeBox() const { return m_time; }

    static QString badTimeText() { return QStringLiteral("Geçerli bir saat giriniz (ss:dd) !"); }

    void reject() override { onIptal(); }

public slots:
    virtual void onKaydet() = 0;
    void onIptal();

protected:
    VoucherDialog(data::TFrm_DataModule &dm, QWidget *parent);

    data::TFrm_DataModule &dataModule() const;
    // Shows the window modally; NotFound when its row was not there.
    Result run();
    // A small table read in the window's session, for a drop-down.
    db::Dataset *lookup(const QString &sql);

    template <class W>
    static W *named(W *widget, const char *name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
    // Makes the date and time boxes (where they stand in the tab order)
    // and gives the line that holds them.
    QHBoxLayout *makeWhenBoxes();
    // "Kaydet" and "İptal", right-aligned.
    QHBoxLayout *makeButtons();
    // Object name and caption, centred over the parent's window, the date
    // box focused.
    void finishBuild(const QString &name, const QString &title);
    // The row's TARIH and SAAT into the boxes.
    void showWhen();
    // The boxes' date and time (null when empty); false when one does not
    // read, after telling the operator and focusing it.
    bool readWhen(QVariant &date, QVariant &time);
    // On "Kaydet": when the row of the table is gone meanwhile, undoes the
    // save (if one is open) and the session, tells the operator, makes the
    // lists read again and closes the window; true then.
    bool goneOnSave(const QString &table, data::SaveScope *save = nullptr);

    static bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    QVariant m_id;
    bool m_found = false;

    QLineEdit *m_date = nullptr;
    QLineEdit *m_time = nullptr;
};

} // namespace cash
