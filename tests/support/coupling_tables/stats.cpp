// Linked into a build of a model program whose coupling-coefficient tables print their sizes to standard
// error at the end of the run (one line per table): the benchmark's count of table entries.
#include "common/coupling/tables.hpp"

namespace {

[[maybe_unused]] const bool kTablesStats =
    (vorn::coupling::set_table_mode(vorn::coupling::TableMode::stats), true);

}  // namespace
