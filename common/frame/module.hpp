// Data modules and growth modules: each module array is declared once, with its name and its
// dimensions; creation (alloc_<topic>), growth per limit (resize_<limit>_<topic>) and the allocation labels
// follow from that declaration.
//
// A data module (mod_com_<topic>) is a struct deriving from DataModule; its arrays are members that
// register themselves in declaration order, which is the order of creation and of growth:
//
//     struct mod_com_model : vorn::DataModule {
//         mod_com_model() : DataModule("MODEL") {}
//         vorn::GArray<double, 1> EMOP{*this, "EMOP", {vorn::Limit::MXEMR}};        // ALLOC_MODEL_EMOP,
//         vorn::GArray<std::int32_t, 1> IC{*this, "IC", {vorn::Limit::MXEMR}};      // RESIZE_MXEMR_MODEL_IC
//         vorn::GArray<std::int32_t, 1> IDRO{*this, "IDRO", {vorn::Limit::MXOCV}};
//     };
//
// (A creation label that does not follow "ALLOC_<TOPIC>_<NAME>" is given after the dimensions, and a growth
// label that does not follow "RESIZE_<LIMIT>_<TOPIC>_<NAME>" after it; an empty label keeps the pattern.
// A dimension plus(Limit::MXOPH, 1) grows with its limit and stays one above it.)
//
// A program's growth module (mod_main_<program>) derives from GrowthModule, holds its data modules and
// lists them in the order in which alloc_all creates them and resize grows them:
//
//     struct mod_main_enform : vorn::GrowthModule {
//         mod_com_enform enform;
//         mod_com_model model;
//         mod_main_enform() : GrowthModule(vorn::Package::Brunzel) { add(enform); add(model); }
//     };
//
//     mod_main_enform m;
//     m.alloc_all();                          // first action of the program
//     if (i > mod_par_qzr.mxocv) m.resize(Limit::MXOCV);   // item i about to be stored
//     m.grow_to(Limit::MXNIV, nlev);          // a count read from input
//
// resize(l) computes new = mxres(limit), grows every array sized by l in every module (module order, then
// array order) while mod_par_qzr still holds the old value, then stores new in mod_par_qzr.
// A data module or growth module must not be copied or moved: its arrays are registered by address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/garray.hpp"
#include "common/frame/high_water.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/profile.hpp"

namespace vorn {

class DataModule {
public:
    explicit DataModule(std::string topic) : topic_(std::move(topic)) {}
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;
    virtual ~DataModule() = default;

    const std::string& topic() const { return topic_; }
    const std::vector<ArrayCore*>& arrays() const { return arrays_; }
    bool uses(Limit l) const;

    // alloc_<topic>: creates every array at the current limits, zero- or blank-filled.
    void alloc_();
    // resize_<limit>_<topic>: grows every array sized by l to the new limit n (mod_par_qzr still holds
    // the old value during the call); contents within the old bounds are kept.
    void resize(Limit l, std::int32_t n);

private:
    friend class ArrayCore;
    void add(ArrayCore* a) { arrays_.push_back(a); }
    std::string topic_;
    std::vector<ArrayCore*> arrays_;
};

class GrowthModule {
public:
    explicit GrowthModule(Package p) : package_(p) {}
    GrowthModule(const GrowthModule&) = delete;
    GrowthModule& operator=(const GrowthModule&) = delete;
    virtual ~GrowthModule() = default;

    Package package() const { return package_; }

    // Adds a data module (after those already added). Throws std::logic_error when one of its arrays is
    // sized by a limit that the package does not carry.
    void add(DataModule& m);

    // alloc_all: creates the arrays of every data module, in the order added.
    void alloc_all();
    // resize_<limit>: grows the limit once by the growth rule and every array it sizes. Throws
    // std::logic_error when the package does not carry the limit.
    void resize(Limit l);
    // Repeated resize until the limit is at least count (a count read from input).
    void grow_to(Limit l, std::int32_t count);
    // One more entry under limit l: n is counted up, the limit grown (resize) when n is beyond it, and
    // the mark raised to n.
    void next(Limit l, std::int32_t& n, HighWater& mark);

private:
    Package package_;
    std::vector<DataModule*> modules_;
};

}  // namespace vorn
