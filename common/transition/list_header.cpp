/*
 * Reads the transition list under two stops. Inside the parameter blocks an end of file goes to
 * the block reader's stop with its own line; after them it goes to the program's stop. Field reads
 * go through fields. constants reads header records 1 to 4, then rewinds.
 */
#include "common/transition/list_header.hpp"

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"

namespace vorn::transition {

fio::Record ListReader::record(bool in_block) {
    fio::Record rec;
    if (!next(rec)) {
        // The block reader's end-of-file line is sent first, so its stop reports the end of file
        // inside a block.
        if (in_block) (*block_)({block_eof_});
        (*bare_)({" !!! UNEXPECTED END OF trans.t BEFORE THE TRANSITIONS"});
    }
    return rec;
}

std::string ListReader::text(bool in_block, int width) {
    fio::Record rec = record(in_block);
    return fields([&] { return rec.text(static_cast<std::size_t>(width)); });
}

std::int32_t ListReader::integer() {
    fio::Record rec = record(false);
    return fields([&] { return rec.i32(); });
}

ListConstants ListReader::constants(int width) {
    // Records 1 and 3 are passed over. Only texts 2 and 4 carry the constants.
    record(true);
    const std::string h2 = text(true, width);
    record(true);
    const std::string h4 = text(true, width);
    fio::StringSource s2(h2), s4(h4);
    ListConstants k;
    auto& spin = k.spin;
    if (fio::read_list(s2, spin[0], spin[1], spin[2], spin[3], spin[4], k.spiny) != fio::ReadStatus::Ok)
        (*bare_)({" !!! ERROR READING trans.t RECORD 2"});
    auto& nu = k.vibnu;
    if (fio::read_list(s4, nu[0], nu[1], nu[2], nu[3], nu[4], nu[5], k.b0, k.d0) != fio::ReadStatus::Ok)
        (*bare_)({" !!! ERROR READING trans.t RECORD 4"});
    // Rewound so that the parameter-block reader starts again at record 1.
    file.rewind();
    return k;
}

bool ListReader::next(fio::Record& rec) {
    return fields([&] { return file.next(rec); });
}

}  // namespace vorn::transition
