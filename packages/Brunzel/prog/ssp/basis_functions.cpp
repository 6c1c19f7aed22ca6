/*
 * Builds the basis of one (J, C) block in two passes: inb_ calls pladi_, which runs inlig_ once
 * per sublevel to count its functions and set NFSB and IMIN, then runs inlig_ again per sublevel
 * and copies its NCR and NCRV into the block's code arrays from IMIN on. The second pass is needed
 * because NCR and NCRV are scratch arrays shared by every inlig_ call, so they hold only the last
 * sublevel's functions.
 */
#include "packages/Brunzel/prog/ssp/basis_functions.hpp"

#include <array>
#include <cmath>

#include "common/coupling/c3v.hpp"
#include "common/coupling/o2.hpp"

namespace vorn::brunzel {

int inlig_(mod_main_qnsets& m, double j, int c, int icv) {
    mod_com_qnsets& q = m.qnsets;
    const double kv = icv - 50.5;
    int n = 0;
    // The 1e-9 margin keeps k = J despite rounding; J = 2.5 gives k = 0.5, 1.5, 2.5.
    for (double k = 0.5; k <= j + 1e-9; k += 1.0) {
        int cnt = 0;
        std::array<double, 3> lab{};
        mulciv_(k, kv, cnt, lab);
        for (int l = 0; l < cnt; ++l) {
            const double kk = lab[static_cast<std::size_t>(l)];
            if (!kictr_(kk, c)) continue;
            ++n;
            // Grown before NCR(n) is written.
            if (n > mod_par_qzr.mxncr) m.resize_mxncr();
            q.NCR(n) = static_cast<std::int32_t>(std::lround(k + 0.5));
            q.NCRV(n) = static_cast<std::int32_t>(std::lround(kk + 2.0));
        }
    }
    if (n > q.NB_SUP) q.NB_SUP = n;
    return n;
}

int pladi_(mod_main_qnsets& m, double j, int c, int nsv) {
    mod_com_qnsets& q = m.qnsets;
    int ndim = 0;
    for (int isv = 1; isv <= nsv; ++isv) {
        const int n = inlig_(m, j, c, q.ICV(isv));
        q.NFSB(isv) = n;
        q.IMIN(isv) = ndim + 1;
        ndim += n;
        while (ndim > mod_par_qzr.mxdims) m.resize_mxdims();
    }
    return ndim;
}

int inb_(mod_main_qnsets& m, double j, int c, int nsv) {
    mod_com_qnsets& q = m.qnsets;
    const int ndim = pladi_(m, j, c, nsv);
    // An empty block fills no codes.
    if (ndim <= 0) return ndim;
    for (int isv = 1; isv <= nsv; ++isv) {
        if (q.NFSB(isv) <= 0) continue;
        const int n = inlig_(m, j, c, q.ICV(isv));
        for (int f = 1; f <= n; ++f) {
            const int p = q.IMIN(isv) + f - 1;
            // Example: isv 2, IKE 3, ICV 51, IAV 4 gives 2035104.
            q.NVCOD(p) = isv * 1000000 + q.IKE(isv) * 10000 + q.ICV(isv) * 100 + q.IAV(isv);
            q.NRCOD(p) = q.NCR(f);
            q.NRVCOD(p) = q.NCRV(f);
        }
    }
    return ndim;
}

}  // namespace vorn::brunzel
