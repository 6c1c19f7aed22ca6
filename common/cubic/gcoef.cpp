#include "common/cubic/gcoef.hpp"

#include <cstdlib>

#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

#ifndef VORN_DATA_DIR
#define VORN_DATA_DIR "data"
#endif

namespace vorn::cubic {

namespace mod_com_lg {

namespace {

constexpr std::size_t kRecord = 12;  // bytes of one entry: int32 key, double value
constexpr long kBlock = 4096;         // entries read at once

}  // namespace

std::string package_folder(vorn::Package p) {
    return std::string(VORN_DATA_DIR) + "/" + std::string(vorn::profile(p).name);
}

void lectg(int jgli, std::string_view basd, const Stop& stop) {
    if (jgli > MXJG) {
        stop({fio::format("(' !!! LECTG : JGLI TOO LARGE'          ,/,   ' !!! MXJG   EXCEEDED : ',I10,' > ',I10   )",
                   jgli, MXJG)});
    }
    // A new load replaces whatever an earlier one left.
    IN.fill(0);
    ICOD.clear();
    GJ.clear();
    ++LOADS;

    const std::string folder(fio::trim(basd));
    const std::string nbg = folder + "/gtd/nbg199";
    const std::string gjc = folder + "/gtd/gjc199.bd";

    // Section starts, one "(I10)" value per line.
    std::array<int, MXJG + 2> in{};
    {
        fio::TextReader rd;
        if (!rd.open(nbg)) {
            stop({fio::format("(' !!! LECTG : CANNOT OPEN FILE ',A)", nbg)});
        }
        for (std::size_t k = 0; k < in.size(); ++k) {
            std::string rec;
            if (!rd.next_record(rec)) {
                stop({fio::format("(' !!! LECTG : END OF FILE AFTER LINE ',I0,' OF ',A)", static_cast<int>(k), nbg)});
            }
            if (fio::read_str(rec, "(I10)", in[k]) != fio::ReadStatus::Ok) {
                stop({fio::format("(' !!! LECTG : ERROR READING ',A,' LINE ',I0)", nbg, static_cast<int>(k + 1))});
            }
        }
        rd.close();
    }
    IN = in;

    if (IN[MXJG + 1] != MXG + 1) {
        stop({fio::format("(' !!! LECTG : INCOMPATIBLE MXJG, MXG or IN :',3I10)", MXJG, MXG, IN[MXJG + 1] - 1)});
    }
    // Every section must lie within records 1 .. MXG, each starting where the one before ends or later:
    // a start out of order would index outside the tables.
    for (int k = 0; k <= MXJG; ++k) {
        if ((k == 0 && IN[0] < 1) || IN[k] > IN[k + 1]) {
            stop({fio::format("(' !!! LECTG : BAD SECTION START ',I0,' ON LINE ',I0,' OF ',A)", IN[k], k + 1, nbg)});
        }
    }

    const long count = jgli < 0 ? 0L : static_cast<long>(IN[jgli + 1]) - 1;
    fio::DirectFile df;
    if (!df.open(gjc, kRecord)) {
        stop({fio::format("(' !!! LECTG : CANNOT OPEN FILE ',A)", gjc)});
    }
    // The same file seen as records of kBlock entries: whole blocks are read at once, the rest (and a
    // block that cannot be read whole) entry by entry.
    fio::DirectFile blocks;
    blocks.open(gjc, kRecord * kBlock);
    std::vector<int> icod(static_cast<std::size_t>(count));
    std::vector<double> gj(static_cast<std::size_t>(count));
    long r = 1;
    while (r <= count) {
        fio::Record rec;
        long n = 0;  // entries in rec
        try {
            if (blocks.is_open() && (r - 1) % kBlock == 0 && count - r + 1 >= kBlock &&
                blocks.read((r - 1) / kBlock + 1, rec)) n = kBlock;
            else if (df.read(r, rec)) n = 1;
            for (long e = 0; e < n; ++e) {
                icod[r - 1 + e] = rec.i32();
                gj[r - 1 + e] = rec.f64();
            }
        } catch (const fio::RecordError&) {
            n = 0;
        }
        if (n == 0) {
            stop({fio::format("(' !!! LECTG : RECORD ',I0,' MISSING IN ',A)", static_cast<int>(r), gjc)});
        }
        r += n;
    }
    blocks.close();
    df.close();
    ICOD = std::move(icod);
    GJ = std::move(gj);
}

}  // namespace mod_com_lg

void gjcms_(int j, int m, int n, int ic, int is, double& g, int& iph) {
    using namespace mod_com_lg;
    g = 0.0;
    iph = -1;
    if (j < 0 || j > MXJG) return;
    // Requests that no key can answer: the key formula holds only for species 1..5, N 0..99, |M| <= J.
    if (ic < 1 || ic > 5 || n < 0 || n > 99 || m < -j || m > j) return;
    const int am = m < 0 ? -m : m;
    const int key = ic + 10 * n + 1000 * am;
    if (j == 0) {
        if (key == 1) {
            g = 1.0;
            iph = 0;
        }
        return;
    }

    // Records IN(J) .. IN(J+1)-1, at positions one less in the loaded tables.
    const long first = IN[j];
    const long last = static_cast<long>(IN[j + 1]) - 1;
    if (first < 1 || last < first || last > static_cast<long>(ICOD.size())) return;
    long lo = first - 1, hi = last - 1;
    if (key < ICOD[lo] || key > ICOD[hi]) return;
    long found = -1;
    while (lo <= hi) {
        const long mid = lo + (hi - lo) / 2;
        if (ICOD[mid] == key) {
            found = mid;
            break;
        }
        if (ICOD[mid] < key) lo = mid + 1;
        else hi = mid - 1;
    }
    if (found < 0) return;
    const double v = GJ[found];

    // Which component lives on this residue class of |M|.
    switch (ic) {
        case 3:
            if (is == 2) {
                if (am % 4 != 2) return;
            } else if (is >= 3) {
                return;
            } else if (am % 4 != 0) {
                return;
            }
            break;
        case 4:
        case 5:
            if (is <= 2) {
                if (am % 2 != 1) return;
            } else if (is == 3) {
                if (am % 4 != (ic == 4 ? 0 : 2)) return;
            } else {
                return;
            }
            break;
        default: break;
    }

    // Phase: the stored value is the coefficient at -|M|; the coefficient is imaginary for A1, A2, E
    // with odd J and for F1, F2 with even J.
    const bool first_class = ic <= 3;
    const bool odd_j = j % 2 == 1;
    const bool odd_m = am % 2 == 1;
    g = v;
    iph = 0;
    if (first_class == odd_j) {
        iph = 1;
        if (m >= 0) g = odd_m ? v : -v;  // (-1)^(M+1)
    } else if (m >= 0) {
        g = odd_m ? -v : v;  // (-1)^M
    }
    // The second component of an F species: the first one times PC(IC) * i^(-M).
    if (ic >= 4 && is == 2) {
        g *= mod_com_sy::PC[ic];
        iph = ((iph - m) % 4 + 4) % 4;
        if (iph >= 2) {
            iph -= 2;
            g = -g;
        }
    }
}

}  // namespace vorn::cubic
