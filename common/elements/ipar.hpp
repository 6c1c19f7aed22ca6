// Passing the head of a basis-function file FN_: the copied model-file lines, the sublevel count, the
// line after it and the sublevel lines, so that the file stands at its first block record.
//
// The head holds level count + 8 text records, the count record (sublevel count first), one record after
// it and one record per sublevel:
//
//     fio::RecordReader fn;  fn.open("FN_P1_");
//     int nsv = 0;
//     if (!vorn::ipar_(fn, nlev, nsv)) ...   // the file ends inside its head
//     // next record read: the header of the first (J, C) block
#pragma once

#include "common/fio/records.hpp"

namespace vorn {

// Skips level_count + 8 records, reads the sublevel count as the first item of the next record, skips
// one record and then sublevel_count records. false when the file ends inside the head or the count is
// negative (sublevel_count then holds what was read, 0 when nothing was). A broken record frame or a
// count record too short for its integer throws fio::RecordError.
bool ipar_(fio::RecordReader& file, int level_count, int& sublevel_count);

}  // namespace vorn
