/*
 * Builds and parses the records of the transition file. transition_record writes the fifteen items
 * of a TransitionRecord, lower level first and then upper level, and read_transition pulls them
 * back in exactly that order, so the two must change together. integer_record and sublevel_record
 * build the one-item header records, the text at the fixed width kSublevelTextWidth.
 */
#include "packages/Merl/prog/ssp/trans_list.hpp"

namespace vorn::merl {

fio::RecordBuilder transition_record(const TransitionRecord& t) {
    fio::RecordBuilder b;
    b.i32(t.jl).i32(t.cl).i32(t.pl).i32(t.nl).i32(t.isvl).i32(t.pctl).f64(t.el);
    b.i32(t.ju).i32(t.cu).i32(t.pu).i32(t.nu).i32(t.isvu).i32(t.pctu).f64(t.freq).f64(t.s);
    return b;
}

TransitionRecord read_transition(fio::Record& rec) {
    TransitionRecord t;
    t.jl = rec.i32();
    t.cl = rec.i32();
    t.pl = rec.i32();
    t.nl = rec.i32();
    t.isvl = rec.i32();
    t.pctl = rec.i32();
    t.el = rec.f64();
    t.ju = rec.i32();
    t.cu = rec.i32();
    t.pu = rec.i32();
    t.nu = rec.i32();
    t.isvu = rec.i32();
    t.pctu = rec.i32();
    t.freq = rec.f64();
    t.s = rec.f64();
    return t;
}

fio::RecordBuilder integer_record(std::int32_t v) {
    fio::RecordBuilder b;
    b.i32(v);
    return b;
}

fio::RecordBuilder sublevel_record(std::string_view text) {
    fio::RecordBuilder b;
    b.text(text, kSublevelTextWidth);
    return b;
}

}  // namespace vorn::merl
