/*
 * Builds the value-to-caption-and-icon maps for an order's status codes 1 to 4 and source codes 1
 * and 2, using coloured dots, and themed icons with a dot as fallback for the source.
 */
#include "common/OrderCodes.h"

#include "common/GridIcons.h"

namespace common {

QList<GridColumn::MapEntry> orderStatusEntries()
{
    namespace icons = GridIcons;
    return {
        {1, QStringLiteral("Yeni Çağrı"), icons::dot(QColor(0x2d, 0x7b, 0xe5))},
        {2, QStringLiteral("Anons Edildi"), icons::dot(QColor(0xf0, 0xa0, 0x30))},
        {3, QStringLiteral("Tamamlandı"), icons::dot(QColor(0x2e, 0x9b, 0x3e))},
        {4, QStringLiteral("İptal"), icons::dot(QColor(0xd0, 0x30, 0x30))},
    };
}

QList<GridColumn::MapEntry> orderSourceEntries()
{
    namespace icons = GridIcons;
    return {
        {1, QStringLiteral("Telefon"), icons::themed(QStringLiteral("call-start"), icons::dot(QColor(0x2e, 0x9b, 0x3e)))},
        {2, QStringLiteral("Kullanıcı"), icons::themed(QStringLiteral("user-identity"), icons::dot(QColor(0x80, 0x80, 0x80)))},
    };
}

} // namespace common
