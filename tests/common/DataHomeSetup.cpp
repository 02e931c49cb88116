// Every unit test runs with a data directory of its own (see DataHome.h).

#include "DataHome.h"

namespace {

const std::string kDataHome = UseOwnDataHome();

}  // namespace
