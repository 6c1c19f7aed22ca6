// Reads back a Hamiltonian matrix-element file of the C4v package, record by record, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/records.hpp"

namespace vorn::test {

// One matrix element: li and ko are read as two 32-bit integers and h as a double, so each element
// takes 16 bytes of its record.
struct HaElement {
    std::int32_t li = 0, ko = 0;
    double h = 0.0;
};

// ioph is expected to equal the operator's 1-based position among the nboph operators. elements
// stays empty when the operator's nbelm count is zero or less.
struct HaOperator {
    std::int32_t ioph = 0;
    std::vector<HaElement> elements;
};

// nvcod and nrcod are filled in pairs, one entry each per function, so both hold nfb entries. ops
// stays empty when nfb is 0.
struct HaBlock {
    std::int32_t j = 0, ic = 0, nelma = 0, nfb = 0;
    std::vector<std::int32_t> nvcod, nrcod;
    std::vector<HaOperator> ops;
};

struct HaFile {
    std::vector<std::vector<unsigned char>> head;  // the copied model header records
    std::string title;
    std::int32_t nboph = 0;
    std::string operators_text;
    std::vector<HaBlock> blocks;
    // Counts only records that the lambda next read successfully. The final probe at the end of
    // read_ha is not counted.
    long records = 0;  // every record of the file
};

// Reads the file written for `head_records` header records and J = 0..jmax. Fails the test on any
// record that does not follow the plan.
inline HaFile read_ha(const std::string& path, int head_records, int jmax) {
    HaFile f;
    fio::RecordReader r;
    EXPECT_TRUE(r.open(path)) << path;
    fio::Record rec;
    // Each caller returns the partly filled HaFile as soon as this fails. A truncated file
    // therefore gives a short result and one test failure naming the missing record, instead of
    // parsing stale bytes left in rec.
    auto next = [&]() {
        const bool ok = r.next(rec);
        EXPECT_TRUE(ok) << "record " << f.records + 1 << " missing";
        if (ok) ++f.records;
        return ok;
    };
    for (int k = 0; k < head_records; ++k) {
        if (!next()) return f;
        f.head.push_back(rec.data());
    }
    if (!next()) return f;
    EXPECT_EQ(rec.size(), 67u);
    f.title = rec.text(67);
    if (!next()) return f;
    // 28 bytes is the 4-byte nboph followed by 24 bytes of operator text.
    EXPECT_EQ(rec.size(), 28u);
    f.nboph = rec.i32();
    f.operators_text = rec.text(24);
    // Blocks come J-major with five species each, so a block's index is j*5 + ic - 1. For example,
    // jmax 2 gives 15 blocks.
    for (int j = 0; j <= jmax; ++j)
        for (int ic = 1; ic <= 5; ++ic) {
            HaBlock b;
            if (!next()) return f;
            // 16 bytes holds the four 32-bit header fields j, ic, nelma and nfb.
            EXPECT_EQ(rec.size(), 16u);
            b.j = rec.i32();
            b.ic = rec.i32();
            b.nelma = rec.i32();
            b.nfb = rec.i32();
            EXPECT_EQ(b.j, j);
            EXPECT_EQ(b.ic, ic);
            // A block with no functions has no code record and no operator records. The next
            // record is then the following block's header.
            if (b.nfb > 0) {
                if (!next()) return f;
                // 8 bytes per function, as interleaved nvcod/nrcod pairs. For example, nfb 3 gives
                // 24 bytes.
                EXPECT_EQ(rec.size(), 8u * static_cast<unsigned>(b.nfb));
                for (int k = 0; k < b.nfb; ++k) {
                    b.nvcod.push_back(rec.i32());
                    b.nrcod.push_back(rec.i32());
                }
                for (int o = 1; o <= f.nboph; ++o) {
                    if (!next()) return f;
                    // 24 bytes is six 32-bit fields: the four block-header values repeated, then
                    // ioph and nbelm.
                    EXPECT_EQ(rec.size(), 24u);
                    const std::int32_t hj = rec.i32(), hic = rec.i32(), hnelma = rec.i32(), hnfb = rec.i32();
                    EXPECT_EQ(hj, j);
                    EXPECT_EQ(hic, ic);
                    EXPECT_EQ(hnelma, b.nelma);
                    EXPECT_EQ(hnfb, b.nfb);
                    HaOperator op;
                    op.ioph = rec.i32();
                    EXPECT_EQ(op.ioph, o);
                    const std::int32_t nbelm = rec.i32();
                    // An element record follows only when nbelm is positive. An operator with zero
                    // elements is still stored.
                    if (nbelm > 0) {
                        if (!next()) return f;
                        EXPECT_EQ(rec.size(), 16u * static_cast<unsigned>(nbelm));
                        for (int k = 0; k < nbelm; ++k) {
                            HaElement e;
                            e.li = rec.i32();
                            e.ko = rec.i32();
                            e.h = rec.f64();
                            op.elements.push_back(e);
                        }
                    }
                    b.ops.push_back(op);
                }
            }
            f.blocks.push_back(b);
        }
    // Calls r.next directly rather than next, so a successful extra read fails the test without
    // being counted.
    EXPECT_FALSE(r.next(rec)) << "records after the last block";
    return f;
}

}  // namespace vorn::test
