#pragma once

#include <string>

// Points XDG_DATA_HOME at a directory of the test run's own, made now and removed at
// exit, so that no game a test plays under -PLAY enters its result in the table of
// the person running the tests; and XDG_CONFIG_HOME at its config/, whose settings
// give -PLAY the flat start views and no pause when away. Returns that directory.
std::string UseOwnDataHome();
