// Linked into a build of a model program that computes every coupling coefficient afresh, without the
// tables: the tests and the benchmark compare its files and its time with those of the program itself.
#include "common/coupling/tables.hpp"

namespace {

[[maybe_unused]] const bool kTablesOff = (vorn::coupling::set_table_mode(vorn::coupling::TableMode::off), true);

}  // namespace
