// Data and growth modules of lnpick and lnsort: the table of assignment lines to be sorted.
//
// Both programs hold their lines in one table of `nblmax` fixed-width texts (`chaine`) with the sorted
// order beside it (`ind`), and compare lines on text key fields given by their first and last columns:
//
//     vorn::fenrik::mod_main_pik m;
//     m.alloc_all();                                 // ALLOC_PIK_CHAINE, ALLOC_PIK_IND at NBLMAX = 1
//     if (count > vorn::mod_par_qzr.nblmax) m.resize_nblmax();   // RESIZE_NBLMAX_PIK_CHAINE, ...
//     m.pik.set_fields({{63, 69}, {52, 58}, {70, 72}, {59, 61}});
//
// lnpick's table (topic PIK) holds lines of 152 characters and up to 5 fields; lnsort's (topic SRT)
// lines of 188 characters and up to 6 fields.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

class LineTable : public DataModule {
public:
    LineTable(std::string topic, int width, int max_fields)
        : DataModule(std::move(topic)), width(width), max_fields(max_fields), chaine{*this, "CHAINE", width, {Limit::NBLMAX}},
          ligne(static_cast<std::size_t>(width), ' ') {}

    const int width;       // characters of a held line
    const int max_fields;  // room for key fields

    GText<1> chaine;                                        // the lines to be sorted
    GArray<std::int32_t, 1> ind{*this, "IND", {Limit::NBLMAX}};  // ind(i): position in chaine of the i-th line in key order
    std::string ligne;                                      // the line being read or tested
    std::int32_t nblgn = 0;                                 // lines held in chaine
    std::array<std::int32_t, 6> pcol{}, dcol{}, nbcol{};    // first and last column and length of each field
    std::int32_t nbchps = 0;                                // fields in use

    // Sets the fields in use, each as (first column, last column). Throws std::logic_error for more
    // fields than the table has room for, or a field outside the line width.
    void set_fields(std::initializer_list<std::pair<int, int>> fields);
};

// mod_com_pik: lnpick's table.
struct mod_com_pik : LineTable {
    static constexpr int kWidth = 152;
    mod_com_pik() : LineTable("PIK", kWidth, 5) {}
    std::string test = std::string(kWidth, ' ');  // the selection text
};

// mod_com_srt: lnsort's table.
struct mod_com_srt : LineTable {
    static constexpr int kWidth = 188;
    mod_com_srt() : LineTable("SRT", kWidth, 6) {}
};

// mod_main_pik: growth module of lnpick.
struct mod_main_pik : GrowthModule {
    mod_com_pik pik;
    mod_main_pik() : GrowthModule(Package::Fenrik) { add(pik); }
    // NBLMAX = mxres(NBLMAX), CHAINE and IND grown with it (old lines kept).
    void resize_nblmax() { resize(Limit::NBLMAX); }
};

// mod_main_srt: growth module of lnsort.
struct mod_main_srt : GrowthModule {
    mod_com_srt srt;
    mod_main_srt() : GrowthModule(Package::Fenrik) { add(srt); }
    void resize_nblmax() { resize(Limit::NBLMAX); }
};

}  // namespace vorn::fenrik
