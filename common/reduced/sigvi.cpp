/*
 * Enumerates the vibrational sublevels of one level and writes their seven-integer codes into a
 * named list. sigvi_ picks the target list from the trimmed name, gets the sublevel codes of modes
 * 4, 5 and 6 from tcube_, and nests the O(2) products l4 x l5 -> K45 and K45 x l6 -> K. Each
 * combination is written as one column after start. Every digit is checked to fit before it is
 * stored, and the list's limit is grown before a column beyond it is written. Every error ends the
 * run through the shared SIGVI stop.
 */
#include "common/reduced/sigvi.hpp"

#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"
#include "common/reduced/oscillator.hpp"

namespace vorn {

namespace {

// A value that the one decimal digit of its code position cannot hold.
void check_digit(std::string_view what, int value) {
    if (value >= 0 && value <= 9) return;
    sigvi_stop()({fio::format("(' !!! SIGVI  : ',A,' =',I4,' DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE')", what, value)});
}

}  // namespace

void sigvi_(const std::array<int, 6>& v, std::string_view name, int start, int& nb, SigviLists& lists) {
    const std::string_view key = fio::trim(name);
    GArray<std::int32_t, 2>* list = nullptr;
    // IFF is bounded by MXSNV; IKVA, IKVC and IPK share MXSNB, which is the default here.
    Limit limit = Limit::MXSNB;
    if (key == "IFF") {
        list = lists.iff;
        limit = Limit::MXSNV;
    } else if (key == "IKVA") {
        list = &lists.sigvi.IKVA;
    } else if (key == "IKVC") {
        list = &lists.sigvi.IKVC;
    } else if (key == "IPK") {
        list = &lists.sigvi.IPK;
    }
    // An unknown name ends the run here, and so does "IFF" when the program passed no polyad list,
    // because lists.iff is then null.
    if (list == nullptr) sigvi_unexpected(name);
    if (start < 0) sigvi_stop()({fio::format("(' !!! SIGVI  : START =',I6,' IS NEGATIVE')", start)});

    int n4 = 0, n5 = 0, n6 = 0;
    std::vector<int> c4, c5, c6;
    tcube_(4, v[3], n4, c4);
    tcube_(5, v[4], n5, c5);
    tcube_(6, v[5], n6, c6);

    nb = 0;
    for (int code4 : c4) {
        // The label is the code less 10 v; for example, v4 = 1 gives code 11 and l4 = 1.
        const int l4 = code4 - 10 * v[3];
        for (int code5 : c5) {
            const int l5 = code5 - 10 * v[4];
            for (int kk45 : mulciv_labels(l4, l5)) {
                for (int code6 : c6) {
                    const int l6 = code6 - 10 * v[5];
                    for (int k : mulciv_labels(kk45, l6)) {
                        check_digit("L4", l4);
                        check_digit("L5", l5);
                        check_digit("L6", l6);
                        // K starts at -1 (0-), so K + 2 keeps the digit non-negative. For v4 = v5
                        // = 1 and v6 = 0, the three columns get final codes 11, 22 and 44.
                        check_digit("K + 2", k + 2);
                        // Columns are 1-based, and start counts the entries already in the list.
                        const int i = start + nb + 1;
                        while (i > mod_par_qzr[limit]) lists.growth.resize(limit);
                        const std::int32_t codes[7] = {10 * v[0], 10 * v[1], 10 * v[2], code4, code5, code6,
                                                       10 * (kk45 + 2) + (k + 2)};
                        for (int p = 0; p < 7; ++p) (*list)(p + 1, i) = codes[p];
                        ++nb;
                    }
                }
            }
        }
    }
}

Stop sigvi_stop() { return Stop("SIGVI", 6, Stop::End::Bare); }

void sigvi_unexpected(std::string_view name) {
    sigvi_stop()({}, {fio::format("('              ',A,' UNEXPECTED')", name)});
}

}  // namespace vorn
