/*
 * Keeps the picture as raw bytes in m_bytes and derives the shown pixmap from them. setBytes takes
 * bytes from outside and clears the changed flag, while loadFile and clearPicture set it. Each
 * path ends in showPicture, which decodes m_bytes once into m_pixmap. resizeEvent only rescales
 * that cached pixmap.
 */
#include "stock/PictureBox.h"

#include "common/Prompt.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QMenu>

namespace stock {

namespace {
// One chooser is shared by every PictureBox through a function-local static. While it is empty,
// the standard open dialog is used.
PictureBox::FileChooser &chooser()
{
    static PictureBox::FileChooser c;
    return c;
}
} // namespace

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(160, 120);
    setFrameShape(QFrame::StyledPanel);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *load = new QAction(QStringLiteral("Yükle"), this);
    auto *clear = new QAction(QStringLiteral("Temizle"), this);
    addAction(load);
    addAction(clear);
    connect(load, &QAction::triggered, this, [this] {
        // An installed chooser replaces the dialog. An empty path, as from a cancelled choice,
        // loads nothing.
        const QString path = chooser() ? chooser()(window())
                                       : QFileDialog::getOpenFileName(window(), QStringLiteral("Resim Yükle"), QString(),
                                                                      QStringLiteral("Resim dosyaları (*.jpg *.jpeg *.png *.bmp *.gif);;Tüm dosyalar (*)"));
        if (!path.isEmpty())
            loadFile(path);
    });
    connect(clear, &QAction::triggered, this, &PictureBox::clearPicture);
}

void PictureBox::setFileChooser(FileChooser c)
{
    chooser() = std::move(c);
}

QString PictureBox::unreadableText()
{
    return QStringLiteral("Resim dosyası okunamadı !");
}

void PictureBox::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_changed = false;
    showPicture();
}

bool PictureBox::loadFile(const QString &path)
{
    // A file that cannot be opened leaves raw empty, so the reader below yields a null image and
    // the same unreadable message appears.
    QFile file(path);
    QByteArray raw;
    if (file.open(QIODevice::ReadOnly))
        raw = file.readAll();
    // Decoding from the bytes in memory lets the exact file bytes be kept when they are already
    // JPEG.
    QBuffer in(&raw);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    // format() is asked before read() and comes from the content. JPEG content is stored
    // untouched; anything else is re-encoded below.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        common::Prompt::instance().warning(window(), unreadableText());
        return false;
    }
    if (format == "jpeg" || format == "jpg") {
        m_bytes = raw;
    } else {
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        // The image is converted to RGB32 first, which drops any alpha channel, then saved as JPEG
        // at quality 90.
        if (!image.convertToFormat(QImage::Format_RGB32).save(&out, "JPG", 90)) {
            common::Prompt::instance().warning(window(), unreadableText());
            return false;
        }
        m_bytes = jpeg;
    }
    m_changed = true;
    showPicture();
    return true;
}

void PictureBox::clearPicture()
{
    // Clearing an empty box is not a change, so the changed flag stays as it was.
    if (m_bytes.isEmpty())
        return;
    m_bytes.clear();
    m_changed = true;
    showPicture();
}

void PictureBox::showPicture()
{
    // The old pixmap is dropped first, so bytes that do not decode show an empty label rather than
    // the previous picture.
    m_pixmap = QPixmap();
    if (!m_bytes.isEmpty())
        m_pixmap.loadFromData(m_bytes);
    if (m_pixmap.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    // The image is scaled from the full-size m_pixmap, not from the label's current pixmap, so
    // shrinking and growing again loses no detail.
    QLabel::resizeEvent(event);
    if (!m_pixmap.isNull())
        setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace stock
