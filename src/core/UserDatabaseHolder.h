#pragma once

#include <QString>

// What the shared routines (core/Utility.h) read from the application's delegate: the user database it
// opened. An interface of its own, since the delegate builds on those routines.
class UserDatabaseHolder {
public:
    virtual ~UserDatabaseHolder() = default;
    virtual QString userDatabasePath() const = 0;
};
