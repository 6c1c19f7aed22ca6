/*
 * Drives array storage from the limits. A DataModule creates or reshapes its own registered
 * arrays, and GrowthModule passes one limit's growth to every module it holds, then stores the new
 * limit in mod_par_qzr. add refuses a module that uses a limit its package does not carry, so the
 * check in resize covers every module array.
 */
#include "common/frame/module.hpp"

#include <stdexcept>

#include "common/frame/alloc.hpp"

namespace vorn {

bool DataModule::uses(Limit l) const {
    for (const ArrayCore* a : arrays_)
        if (a->sized_by(l)) return true;
    return false;
}

void DataModule::alloc_() {
    for (ArrayCore* a : arrays_) a->create_fresh(a->alloc_label(topic_), a->dims_.data());
}

void DataModule::resize(Limit l, std::int32_t n) {
    for (ArrayCore* a : arrays_) {
        if (!a->sized_by(l)) continue;
        std::array<Dim, kMaxRank> dims = a->dims_;
        for (int d = 0; d < a->rank(); ++d)
            if (dims[d].sized_by(l)) dims[d] = bounds(dims[d].lower, dims[d].upper_at(n));
        a->reshape(a->resize_label(l, topic_), dims.data());
    }
}

void GrowthModule::add(DataModule& m) {
    for (int i = 0; i < kLimitCount; ++i) {
        const Limit l = static_cast<Limit>(i);
        if (m.uses(l) && !carries(package_, l))
            throw std::logic_error("module " + m.topic() + " uses limit " + std::string(limit_name(l)) +
                                   ", which its package does not carry");
    }
    modules_.push_back(&m);
}

void GrowthModule::alloc_all() {
    for (DataModule* m : modules_) m->alloc_();
}

void GrowthModule::resize(Limit l) {
    if (!carries(package_, l))
        throw std::logic_error("limit " + std::string(limit_name(l)) + " is not carried by this package");
    const std::int32_t grown = mod_alloc::mxres(mod_par_qzr[l]);
    for (DataModule* m : modules_) m->resize(l, grown);
    mod_par_qzr[l] = grown;
}

void GrowthModule::grow_to(Limit l, std::int32_t count) {
    while (mod_par_qzr[l] < count) {
        const std::int32_t before = mod_par_qzr[l];
        resize(l);
        // A limit that does not rise would keep this loop running forever, so it is stopped here.
        if (mod_par_qzr[l] <= before) throw std::logic_error("limit " + std::string(limit_name(l)) + " does not grow");
    }
}

void GrowthModule::next(Limit l, std::int32_t& n, HighWater& mark) {
    ++n;
    if (n > mod_par_qzr[l]) resize(l);
    mark.reach(n);
}

}  // namespace vorn
