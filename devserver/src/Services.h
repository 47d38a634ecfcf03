/*
 * Bundles the server's components in one object, which hands the same settings and database to
 * those that need them.
 */
#pragma once

#include "AccountSeeder.h"
#include "Accounts.h"
#include "Ads.h"
#include "Competitive.h"
#include "Database.h"
#include "Faults.h"
#include "GameRecords.h"
#include "Levels.h"
#include "RequestLog.h"
#include "Settings.h"
#include "Store.h"

namespace devserver {

/// Everything the routes reach, built once in dependency order.
struct Services {
    // Members are initialised in declaration order, whatever the order of this list. `levels` must
    // therefore stay declared above `competitive`, which receives it.
    Services(const Settings& settings, Database& database, const ResultChecks& checks)
        : settings(settings),
          db(database),
          accounts(database, settings),
          levels(database, settings),
          competitive(database, levels, checks),
          store(database, settings),
          ads(database, settings),
          seeder(database, settings),
          games(database, settings) {}

    // Held by reference, as is the database: the caller must keep both alive as long as this
    // object.
    const Settings& settings;
    Database& db;
    Accounts accounts;
    Levels levels;
    Competitive competitive;
    Store store;
    Ads ads;
    AccountSeeder seeder;
    GameRecords games;
    Faults faults;
    RequestLog requests;
};

}  // namespace devserver
