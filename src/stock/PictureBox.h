#pragma once
// A product's picture: shown scaled to the box, keeping its proportions;
// the context menu loads one from a file ("Yükle") or removes it
// ("Temizle"). Pictures are kept as JPEG bytes; a file in another image
// format is converted, and a file that is no image at all is refused.
#include <QByteArray>
#include <QLabel>
#include <functional>

namespace stock {

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // The stored bytes (empty: no picture).
    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    bool isChanged() const { return m_changed; }

    // Loads a picture file. A file that cannot be read as an image is
    // refused with a message and the picture stays as it was.
    bool loadFile(const QString &path);
    void clearPicture();

    // Where "Yükle" asks for the file; tests answer it themselves.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    static QString unreadableText();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture();

    QByteArray m_bytes;
    QPixmap m_pixmap;
    bool m_changed = false;
};

} // namespace stock
