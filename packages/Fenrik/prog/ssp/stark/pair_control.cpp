/*
 * Reads the D2h pair control file past its title. It takes five padded 11-character words, then
 * JMAX in free form, then a 120-character parameter-file name. It checks the level counts and the
 * labels, and returns everything trimmed.
 */
#include "packages/Fenrik/prog/ssp/stark/pair_control.hpp"

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn::fenrik {

namespace {

constexpr int kWordWidth = 11;
constexpr int kNameWidth = 120;

// Reads characters 2-3 of the word as I2: the word "P12" gives 12. A negative value stops with the
// control file's current line number.
int level_count(RunFrame& run, const std::string& word) {
    std::int32_t n = 0;
    if (fio::read_str(word.substr(1, 2), "(I2)", n) != fio::ReadStatus::Ok || n < 0)
        run.stop_read_error("control", run.control().line_number());
    return n;
}


}  // namespace

PairControl read_pair_control(RunFrame& run, JmaxError jmax_error) {
    PairControl c;
    std::string w[5];
    // All five words are read before either count is parsed, so an error in a count is reported at
    // the last word's line.
    for (std::string& s : w) s = fio::pad(run.control_line(), kWordWidth);
    c.nu = level_count(run, w[1]);
    // (the lower count is read from its own line; the line number reported is the last one read)
    c.nl = level_count(run, w[3]);
    const fio::ReadStatus st = fio::read_list(run.control(), c.jmax);
    // An end of file always means an incomplete file. Other read failures depend on jmax_error.
    if (st == fio::ReadStatus::End || (st != fio::ReadStatus::Ok && jmax_error == JmaxError::Incomplete))
        run.stop({" !!! INCOMPLETE CONTROL FILE"});
    if (st != fio::ReadStatus::Ok) run.stop_read_error("control", run.control().line_number());
    std::string pa(kNameWidth, ' ');
    if (fio::read(run.control(), "(A)", pa) != fio::ReadStatus::Ok) run.stop({" !!! INCOMPLETE CONTROL FILE"});
    // The file is closed before the labels are checked, so a label stop happens after the close.
    run.close_control();
    // The labels become parts of file names.
    for (const std::string* label : {&w[0], &w[2], &w[4]})
        if (fio::leaves_directory(*label))
            run.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(*label))});
    c.upper = fio::trimmed(w[0]);
    c.lower = fio::trimmed(w[2]);
    c.order = fio::trimmed(w[4]);
    c.parameters = fio::trimmed(pa);
    return c;
}

}  // namespace vorn::fenrik
