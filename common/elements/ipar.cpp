/*
 * Walks a record reader past a head whose length is read from within it: a fixed run of records, a
 * count record, then one record plus one per counted sublevel.
 */
#include "common/elements/ipar.hpp"

namespace vorn {

namespace {

bool skip_records(fio::RecordReader& file, long count, fio::Record& rec) {
    for (long k = 0; k < count; ++k)
        if (!file.next(rec)) return false;
    return true;
}

}  // namespace

bool ipar_(fio::RecordReader& file, int level_count, int& sublevel_count) {
    sublevel_count = 0;
    fio::Record rec;
    // Widening to long before adding 8 keeps the sum from overflowing int.
    if (!skip_records(file, static_cast<long>(level_count) + 8, rec)) return false;
    if (!file.next(rec)) return false;
    sublevel_count = rec.i32();
    if (sublevel_count < 0) return false;
    return skip_records(file, 1 + static_cast<long>(sublevel_count), rec);
}

}  // namespace vorn
