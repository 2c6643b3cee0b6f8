#pragma once
// The customer's picture (CARI.RESIM): what a picture file becomes when it is
// stored, and the box on the card that shows it.
#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <optional>

class QAction;

namespace customers {

// The largest picture stored as it is; a bigger one is scaled down first.
inline constexpr qint64 kMaxPictureBytes = 5 * 1024 * 1024;

// The bytes to store for a picture file: a JPEG or PNG file up to
// kMaxPictureBytes as it is; anything else the program can read (or a bigger
// file) as a JPEG scaled down until it fits. Nothing when the file is not a
// picture or cannot be read.
std::optional<QByteArray> pictureForStoring(const QString &file);

// Shows a stored picture scaled proportionally into its area; its context
// menu offers loading one from a file and clearing it.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Stored bytes (empty: no picture).
    void setPicture(const QByteArray &bytes);
    QByteArray picture() const { return m_bytes; }

    QAction *loadAction() const { return m_load; }
    QAction *clearAction() const { return m_clear; }

signals:
    // The operator asked for a picture from a file / to remove it.
    void loadRequested();
    void clearRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShown();

    QByteArray m_bytes;
    QPixmap m_pixmap;
    QAction *m_load;
    QAction *m_clear;
};

} // namespace customers
