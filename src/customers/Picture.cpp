/*
 * Turns a picture file into the bytes stored for a customer, and shows stored bytes in a label.
 * pictureForStoring keeps a small JPEG or PNG file unchanged. Any other file it decodes and
 * re-encodes as JPEG, shrinking the image by quarters while the bytes exceed kMaxPictureBytes.
 * PictureBox holds the stored bytes and one full-size decoded pixmap, and rescales that pixmap to
 * its area on every resize.
 */
#include "customers/Picture.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace customers {

namespace {
// A picture scaled down for storing: the longest side at most this, then
// smaller still until the JPEG fits.
constexpr int kLongestSide = 2048;

// Encodes into memory at JPEG quality 85; the size of this result is what the shrinking loop
// compares against the limit.
QByteArray jpegOf(const QImage &image)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "JPEG", 85);
    return out;
}
} // namespace

std::optional<QByteArray> pictureForStoring(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file is read once into memory; the format probe, the decode check and the decode all
    // work on these bytes.
    const QByteArray bytes = f.readAll();
    f.close();
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    // By content, not by the file's name: a renamed text file is refused.
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty())
        return std::nullopt;
    const bool kept = format == "jpeg" || format == "png";
    // Small JPEG and PNG files are kept byte for byte; a larger one, or any other format, is
    // re-encoded. For example, a 3 MiB PNG is stored as it is, while a 6 MiB PNG becomes a JPEG.
    if (kept && bytes.size() <= kMaxPictureBytes) {
        // A header alone is no picture: the whole image must decode.
        QImage check;
        if (!check.loadFromData(bytes, format.constData()))
            return std::nullopt;
        return bytes;
    }
    // Auto-transform applies the orientation the file records, so the re-encoded JPEG is stored
    // already turned.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32); // JPEG has no transparency
    // For example, a 4000x3000 image becomes 2048x1536.
    if (std::max(image.width(), image.height()) > kLongestSide)
        image = image.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray out = jpegOf(image);
    // Each pass scales both sides to three quarters (2048x1536 becomes 1536x1152) and encodes
    // again. The 16-pixel floor ends the loop even when the bytes are still over kMaxPictureBytes,
    // so the result can exceed it.
    while (out.size() > kMaxPictureBytes && image.width() > 16 && image.height() > 16) {
        image = image.scaled(image.width() * 3 / 4, image.height() * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        out = jpegOf(image);
    }
    return out;
}

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Img_Resim"));
    setAlignment(Qt::AlignCenter);
    setMinimumSize(120, 120);
    setFrameShape(QFrame::StyledPanel);
    // With the Ignored size policy, the scaled pixmap does not set the label's size hint, so the
    // layout alone sizes the box.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_load = new QAction(QStringLiteral("Resim Yükle..."), this);
    m_clear = new QAction(QStringLiteral("Resmi Kaldır"), this);
    addAction(m_load);
    addAction(m_clear);
    // The actions only emit signals; loading and clearing are done by whoever listens.
    connect(m_load, &QAction::triggered, this, &PictureBox::loadRequested);
    connect(m_clear, &QAction::triggered, this, &PictureBox::clearRequested);
}

// The bytes are kept even when they do not decode; the pixmap then stays null and the box reports
// that it cannot show the picture. Clearing is enabled only when there are bytes.
void PictureBox::setPicture(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_pixmap = QPixmap();
    if (!bytes.isEmpty())
        m_pixmap.loadFromData(bytes);
    m_clear->setEnabled(!bytes.isEmpty());
    updateShown();
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Scaling always starts from the full-size m_pixmap, so the picture does not lose quality when
    // the box shrinks and then grows again.
    updateShown();
}

void PictureBox::updateShown()
{
    if (m_pixmap.isNull()) {
        setPixmap(QPixmap());
        setText(m_bytes.isEmpty() ? QStringLiteral("Resim yok") : QStringLiteral("Resim gösterilemiyor"));
        return;
    }
    setText(QString());
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace customers
