/*
 * Keeps one table mode shared by every thread and a per-thread registry of live tables. Each
 * TableBase adds itself on construction and removes itself on destruction, so table_sizes lists
 * only the tables of the calling thread that still exist. report prints a table's size line only
 * in stats mode.
 */
#include "common/coupling/tables.hpp"

#include <algorithm>
#include <cstdio>

namespace vorn::coupling {

namespace {

TableMode& mode() {
    static TableMode m = TableMode::on;
    return m;
}

std::vector<detail::TableBase*>& registry() {
    // thread_local, so each thread lists only its own tables.
    static thread_local std::vector<detail::TableBase*> r;
    return r;
}

}  // namespace

bool tables_on() { return mode() != TableMode::off; }

void set_table_mode(TableMode m) { mode() = m; }

void set_tables_on(bool on) { set_table_mode(on ? TableMode::on : TableMode::off); }

std::vector<TableSize> table_sizes() {
    std::vector<TableSize> out;
    for (const detail::TableBase* t : registry()) {
        TableSize s = t->size();
        // A table never filled is left out of the list.
        if (s.entries > 0) out.push_back(s);
    }
    return out;
}

namespace detail {

TableBase::TableBase(const char* name) : name_(name) { registry().push_back(this); }

void TableBase::report(const TableSize& s) const {
    if (mode() != TableMode::stats || s.entries == 0) return;
    std::fprintf(stderr, "coupling table %-8s %10zu entries %12zu bytes\n", s.name.c_str(), s.entries, s.bytes);
}

TableBase::~TableBase() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace detail

}  // namespace vorn::coupling
