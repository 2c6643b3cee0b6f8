/*
 * Holds the caller-ID device's status text in one process-wide object and shows it in a panel.
 * Whoever polls the device calls setText. Each DeviceStatusPanel takes the current text when it is
 * built and then follows the changed signal, so panels made before or after a change show the same
 * line.
 */
#include "common/DeviceStatus.h"

#include <QLabel>
#include <QVBoxLayout>

namespace common {

DeviceStatus &DeviceStatus::instance()
{
    // A function-local static: made on first use, and one per process.
    static DeviceStatus status;
    return status;
}

void DeviceStatus::setText(const QString &text)
{
    // An equal text emits nothing, so the labels are not reset on every poll.
    if (text == m_text)
        return;
    m_text = text;
    emit changed(m_text);
}

DeviceStatusPanel::DeviceStatusPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel19"));
    setFrameShape(QFrame::StyledPanel);
    auto *heading = new QLabel(QStringLiteral("ÇAĞRI MODÜLÜ KULLANIM BİLGİSİ :"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *about = new QLabel(
        QStringLiteral("Çağrı Modülü, telefon hatlarınıza gelen çağrıları, arayan kişinin kimlik ve adres gibi bilgilerini "
                       "kontrol ederek ekrana otomatik uyarı ekranı şeklinde göstermektedir. Bu modülü kullanmak için "
                       "Caller ID cihazına sahip olmanız gereklidir. Caller ID cihazı için iletişim kurabilirsiniz."),
        this);
    about->setWordWrap(true);
    m_status = new QLabel(DeviceStatus::instance().text(), this);
    m_status->setObjectName(QStringLiteral("lblCihazDurum"));
    m_status->setFont(bold);
    m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
    // The label's starting text was read from text() just above, so no change is missed. The
    // connection ends when the label is destroyed.
    connect(&DeviceStatus::instance(), &DeviceStatus::changed, m_status, &QLabel::setText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    layout->addWidget(heading);
    layout->addWidget(about);
    layout->addWidget(m_status);
}

} // namespace common
