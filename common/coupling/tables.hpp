// Tables of coupling coefficients: each coefficient is computed once per run and read back afterwards.
//
// A table is keyed by the exact arguments, the angular momenta and O(2) labels doubled to integers and
// the species and component indices as they stand, packed into one 64-bit key. An argument that is no
// integer or half-integer, or lies beyond the range of its key field, has no key: the coefficient is then
// computed on every call, as without a table. Tables grow by need, one entry per argument set met.
//
// The switch for comparing with and without tables, set in code (the programs always keep their tables):
// TableMode::off computes every coefficient afresh, TableMode::stats keeps the tables and prints their
// sizes to standard error at the end of the run (one line per table). The tests and the benchmark set
// it in-process, or run the builds of enform and muform that set it before main (tests/support/
// coupling_tables: enform_tables_off, enform_tables_stats, muform_tables_off, muform_tables_stats).
//
// Usage (inside a coefficient routine):
//   static thread_local vorn::coupling::Table<vorn::coupling::Value> table("troik_");
//   vorn::coupling::Key key;
//   key.twice(k1, 7); key.twice(k2, 7); key.twice(k3, 7); key.index(n1, 2); ...
//   vorn::coupling::tabled(table, key, v, flag, [&](double& rv, int& rf) { computed(..., rv, rf); });
//   for (const auto& t : vorn::coupling::table_sizes()) ...   // name, entries, bytes
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::coupling {

enum class TableMode { on, off, stats };

// True unless the mode is off.
bool tables_on();
// Sets the mode for this process (test and benchmark use; on by default).
void set_table_mode(TableMode mode);
// set_table_mode(on ? TableMode::on : TableMode::off).
void set_tables_on(bool on);

// A coefficient and its imaginary flag.
struct Value {
    double v = 0.0;
    int flag = 0;
};

// Packs small integer fields into a 64-bit key; ok() is false once a field did not fit.
class Key {
public:
    // 2x as a field of `bits` bits holding 2x + 2 (so that 0- = -1 and every label from -1 up fits);
    // no key for a value that is no integer or half-integer, for -0.0, or beyond the field.
    void twice(double x, int bits) {
        const double t = 2.0 * x;
        if (!(t >= -2.0 && t < static_cast<double>((1 << bits) - 2)) || t != std::trunc(t) ||
            (t == 0.0 && std::signbit(t))) {
            ok_ = false;
            return;
        }
        push(static_cast<std::uint64_t>(static_cast<int>(t) + 2), bits);
    }
    // 2x for a signed projection: field holding 2x + 2^(bits-1).
    void twice_signed(double x, int bits) {
        const double t = 2.0 * x;
        const double half = static_cast<double>(1 << (bits - 1));
        if (!(t >= -half && t < half) || t != std::trunc(t) || (t == 0.0 && std::signbit(t))) {
            ok_ = false;
            return;
        }
        push(static_cast<std::uint64_t>(static_cast<int>(t) + (1 << (bits - 1))), bits);
    }
    // An integer code 0 .. 2^bits - 1.
    void index(int n, int bits) {
        if (n < 0 || n >= (1 << bits)) {
            ok_ = false;
            return;
        }
        push(static_cast<std::uint64_t>(n), bits);
    }
    bool ok() const { return ok_ && used_ <= 64; }
    std::uint64_t value() const { return key_; }

private:
    void push(std::uint64_t field, int bits) {
        key_ = (key_ << bits) | field;
        used_ += bits;
    }
    std::uint64_t key_ = 0;
    int used_ = 0;
    bool ok_ = true;
};

// Size of one table, for the report.
struct TableSize {
    std::string name;
    std::size_t entries = 0;
    std::size_t bytes = 0;
};

// Sizes of every table of this thread that holds entries, in the order of their first use.
std::vector<TableSize> table_sizes();

namespace detail {
class TableBase {
public:
    explicit TableBase(const char* name);
    virtual ~TableBase();
    TableBase(const TableBase&) = delete;
    TableBase& operator=(const TableBase&) = delete;
    virtual TableSize size() const = 0;
    const char* name() const { return name_; }

protected:
    // Prints the size to standard error in TableMode::stats.
    void report(const TableSize& s) const;

private:
    const char* name_;
};
}  // namespace detail

// Open-addressing hash table from a 64-bit key to V, doubled when half full.
template <class V>
class Table : public detail::TableBase {
public:
    explicit Table(const char* name) : detail::TableBase(name) {}
    ~Table() override { report(size()); }

    const V* find(std::uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }

    void insert(std::uint64_t key, const V& value) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(key, value);
    }

    std::size_t entries() const { return count_; }
    TableSize size() const override { return {name(), count_, slots_.size() * sizeof(Slot)}; }

private:
    struct Slot {
        std::uint64_t key = 0;
        V value{};
        bool used = false;
    };

    static std::size_t hash(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }

    void place(std::uint64_t key, const V& value) {
        for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = {key, value, true};
                ++count_;
                return;
            }
            if (s.key == key) {
                s.value = value;
                return;
            }
        }
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) place(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

// Looks a coefficient and its flag up in `table` under `key`, or computes them with compute(v, flag)
// and keeps them. Without a key, or with the tables off, they are computed.
template <class Compute>
void tabled(Table<Value>& table, const Key& key, double& v, int& flag, Compute compute) {
    const bool keep = key.ok() && tables_on();
    if (keep) {
        if (const Value* e = table.find(key.value())) {
            v = e->v;
            flag = e->flag;
            return;
        }
    }
    compute(v, flag);
    if (keep) table.insert(key.value(), {v, flag});
}

}  // namespace vorn::coupling
