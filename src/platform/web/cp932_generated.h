// The code page 932 tables made at build time from the build machine's iconv (make_cp932_table.py),
// for a side that has no converter of its own (the browser's).
#pragma once

#include "platform/cp932_tables.h"

namespace quorrin::cp932 {

const Tables& GeneratedTables();

}  // namespace quorrin::cp932
