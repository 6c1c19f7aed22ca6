// Readers for the tests of the programs that write the record files of transition matrix elements (DI_,
// PO_): the head up to the operator-count record, and the element record of one operator record.
//
//     fio::RecordReader r;  r.open(path);
//     const vorn::test::ElementHeadCount head = vorn::test::read_element_head(r);   // head.nbotr, head.records
//     ... the upper, pair and operator records ...
//     std::vector<vorn::test::ElementTriple> els = vorn::test::read_elements(r, nbelm);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/fio/records.hpp"

namespace vorn::test {

// One element: lower function (LI), upper function (KO), value (H).
struct ElementTriple {
    std::int32_t li, ko;
    double h;
};

struct ElementHeadCount {
    int records = 0;  // records of the head, the operator-count record included
    int nbotr = 0;    // operator count
};

// The records up to the operator-count record (28 bytes: the count and its 24-character text).
inline ElementHeadCount read_element_head(fio::RecordReader& r) {
    ElementHeadCount h;
    fio::Record rec;
    while (r.next(rec)) {
        ++h.records;
        if (rec.size() == 28) {
            h.nbotr = rec.i32();
            break;
        }
    }
    return h;
}

// The element record of an operator record with nbelm elements (none read for nbelm <= 0).
inline std::vector<ElementTriple> read_elements(fio::RecordReader& r, int nbelm) {
    std::vector<ElementTriple> els;
    if (nbelm <= 0) return els;
    fio::Record rec;
    EXPECT_TRUE(r.next(rec));
    EXPECT_EQ(rec.size(), 16u * static_cast<unsigned>(nbelm));
    for (int k = 0; k < nbelm; ++k) {
        ElementTriple e;
        e.li = rec.i32();
        e.ko = rec.i32();
        e.h = rec.f64();
        els.push_back(e);
    }
    return els;
}

}  // namespace vorn::test
