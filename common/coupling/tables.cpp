#include "common/coupling/tables.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorn::coupling {

namespace {

enum class Mode { on, off, stats };

Mode env_mode() {
    const char* s = std::getenv("VORN_COUPLING_TABLES");
    if (s == nullptr) return Mode::on;
    if (std::strcmp(s, "off") == 0) return Mode::off;
    if (std::strcmp(s, "stats") == 0) return Mode::stats;
    return Mode::on;
}

Mode& mode() {
    static Mode m = env_mode();
    return m;
}

std::vector<detail::TableBase*>& registry() {
    static thread_local std::vector<detail::TableBase*> r;
    return r;
}

}  // namespace

bool tables_on() { return mode() != Mode::off; }

void set_tables_on(bool on) { mode() = on ? Mode::on : Mode::off; }

std::vector<TableSize> table_sizes() {
    std::vector<TableSize> out;
    for (const detail::TableBase* t : registry()) {
        TableSize s = t->size();
        if (s.entries > 0) out.push_back(s);
    }
    return out;
}

namespace detail {

TableBase::TableBase(const char* name) : name_(name) { registry().push_back(this); }

void TableBase::report(const TableSize& s) const {
    if (mode() != Mode::stats || s.entries == 0) return;
    std::fprintf(stderr, "coupling table %-8s %10zu entries %12zu bytes\n", s.name.c_str(), s.entries, s.bytes);
}

TableBase::~TableBase() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace detail

}  // namespace vorn::coupling
