#pragma once
// The caller-ID device's status line: set by the calls library's status
// poll, shown by the order tab's panel. Neither library knows the other.
#include <QFrame>
#include <QObject>
#include <QString>

class QLabel;

namespace common {

class DeviceStatus : public QObject {
    Q_OBJECT
public:
    static DeviceStatus &instance();

    QString text() const { return m_text; }
    // Emits changed() only when the text changes (the poll runs every 150 ms).
    void setText(const QString &text);

signals:
    void changed(const QString &text);

private:
    QString m_text;
};

// The order tab's caller-ID panel: heading, explanation and the status line,
// which follows DeviceStatus.
class DeviceStatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit DeviceStatusPanel(QWidget *parent = nullptr);
    QLabel *statusLabel() const { return m_status; }

private:
    QLabel *m_status;
};

} // namespace common
