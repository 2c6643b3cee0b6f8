#pragma once
// One identified call as a caller-ID back end reports it. All fields are
// texts; an empty phone number means the caller withheld it (or the line
// could not give it) and the receiver ignores the report.
#include <QMetaType>
#include <QString>

namespace calls {

struct CallReport {
    QString deviceId;
    QString line;
    QString phoneNumber;
    QString dateTime;
    QString otherText;

    bool operator==(const CallReport &) const = default;
};

} // namespace calls

Q_DECLARE_METATYPE(calls::CallReport)
