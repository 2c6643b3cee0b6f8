#pragma once
#include "db/Connection.h"

namespace data {

struct DemoOptions {
    int customers = 200;
    int days = 90;
    int ordersPerDay = 8;
    quint32 seed = 20261213;
};

// Fills an empty firm database with a believable shop: groups, regions with
// price tiers, couriers, places, payment types, units, products, customers
// with Turkish names and phones, and orders with lines and collections.
void fillDemoData(db::Connection &conn, const DemoOptions &opts = {});

} // namespace data
