/*
 * Formats and parses the polarizability model file. The four line builders each turn packed
 * integer words into one fixed-column record, and MpWriter places them in file order between empty
 * and count records. The reader expects exactly that sequence and throws MpFormatError at the
 * first mismatch. Reader supplies the file name and line, GroupParser walks the mode groups column
 * by column, and read_mp chains the head, both sublevel lists, the orders, the blocks and the
 * operator list before requiring end of file. Record lengths and literal texts are compared
 * exactly, not searched for.
 */
#include "common/model/mp_file.hpp"

#include <algorithm>

#include "common/coupling/species.hpp"
#include "common/fio/format.hpp"
#include "common/model/model_text.hpp"

namespace vorn::model {

namespace {

constexpr std::string_view kHeader1 = "    EFFECTIVE POLARIZABILITY OPERATOR :";
constexpr std::string_view kHeader2 = " VIBRATIONAL REDUCED MATRIX ELEMENTS (RME)";
constexpr std::string_view kOrderText = " POLARIZABILITY DEVELOPMENT ORDER :  ";
// Equals the record that block_start's (1X,46('-')) format writes; read_mp starts a block only on
// an exact match.
constexpr std::string_view kSeparator = " ----------------------------------------------";
// Orders per record, shared by order_line and read_orders: 9 orders go out as 7 after the text and
// 2 on one continuation record.
constexpr int kOrdersPerRecord = 7;

// Fields of one mode word 10000 v + 1000 l + 100 n + 10 C + p.
struct Mode {
    int v, l, n, c, p;
};
// Example: word 21031 gives v 2, l 1, n 0, C 3 and p 1.
Mode mode_of(std::int32_t w) {
    return {w / 10000, (w / 1000) % 10, (w / 100) % 10, (w / 10) % 10, w % 10};
}
// digit(12345, 3) is 2.
int digit(std::int32_t w, int place) {  // place 4 = ten-thousands ... 0 = units
    for (int i = 0; i < place; ++i) w /= 10;
    return w % 10;
}

// The mode groups of a sublevel as format items, with (with_n) or without the multiplicity index, and
// the coupled species and parity after modes 3..6.
void append_groups(std::vector<fio::Item>& items, std::vector<std::string>& store, const MpSublevel& s,
                   bool with_n) {
    // Every mode pushes two strings and modes 3..6 push two more, 20 in all; the callers reserve
    // at least that many so the string_views in items stay valid.
    for (int k = 0; k < 6; ++k) {
        const Mode m = mode_of(s[static_cast<std::size_t>(k)]);
        items.emplace_back(m.v);
        items.emplace_back(m.l);
        if (with_n) items.emplace_back(m.n);
        store.push_back(species_label(m.c));
        items.emplace_back(std::string_view(store.back()));
        store.push_back(parity_label(m.p));
        items.emplace_back(std::string_view(store.back()));
        if (k >= 2) {
            // Coupled species and parity come from s[6] and s[7], one decimal place per mode, from
            // the thousands digit for mode 3 down to the units for mode 6; the ten-thousands digit
            // is not printed.
            store.push_back(species_label(digit(s[6], 5 - k)));
            items.emplace_back(std::string_view(store.back()));
            store.push_back(parity_label(digit(s[7], 5 - k)));
            items.emplace_back(std::string_view(store.back()));
        }
    }
}

// Sublevel lines carry the n digit after l, while creation and annihilation lines use kGroups
// without it. Modes 1 and 2 end in '*'; modes 3..6 close a bracket followed by their coupled
// species and parity.
constexpr std::string_view kGroupsWithN =
    "2(I2,'(',I1,',',I1,A2,A1,')*'),3(I2,'(',I1,',',I1,A2,A1,')]',A2,A1,'*'),I2,'(',I1,',',I1,A2,A1,')]',A2,A1";
constexpr std::string_view kGroups =
    "2(I2,'(',I1,',',A2,A1,')*'),3(I2,'(',I1,',',A2,A1,')]',A2,A1,'*'),I2,'(',I1,',',A2,A1,')]',A2,A1";

std::string fmt_of(std::string_view head, std::string_view groups, std::string_view tail) {
    std::string f;
    f.reserve(head.size() + groups.size() + tail.size() + 2);
    f.append(1, '(').append(head).append(groups).append(tail).append(1, ')');
    return f;
}

int species_of(std::string_view t) { return species::species_of(species::kO, t); }
int parity_of(char c) { return species::parity_of(species::kO, std::string_view(&c, 1)); }

}  // namespace

std::string species_label(int c) {
    return species::species_ok(species::kO, c) ? std::string(species::kO.label(c)) : "??";
}

std::string parity_label(int p) {
    return species::parity_ok(species::kO, p) ? std::string(species::kO.parity(p)) : "?";
}

std::string mp_sublevel_line(int index, const MpSublevel& s) {
    std::vector<fio::Item> items;
    std::vector<std::string> store;
    store.reserve(32);
    items.emplace_back(index);
    append_groups(items, store, s, true);
    // The format is built once, on first use.
    static const std::string fmt = fmt_of("I6,'  |[[[[',", kGroupsWithN, ",' >'");
    return fio::format_items(fmt, items);
}

std::string mp_creation_line(bool odd, const MpSublevel& s) {
    std::vector<fio::Item> items;
    std::vector<std::string> store;
    store.reserve(32);
    // The sign is '-' for an odd operator and '+' otherwise.
    items.emplace_back(odd ? "-" : "+");
    append_groups(items, store, s, false);
    static const std::string fmt = fmt_of("A1,1X,' {[[[[',", kGroups, ",'} '");
    return fio::format_items(fmt, items);
}

std::string mp_annihilation_line(const MpSublevel& s, int gamma, int gamma_parity) {
    std::vector<fio::Item> items;
    std::vector<std::string> store;
    store.reserve(34);
    append_groups(items, store, s, false);
    const std::string g = species_label(gamma), p = parity_label(gamma_parity);
    items.emplace_back(std::string_view(g));
    items.emplace_back(std::string_view(p));
    // Gamma's species and parity follow the closing brace.
    static const std::string fmt = fmt_of("2X,' {[[[[',", kGroups, ",'} ',A2,A1");
    return fio::format_items(fmt, items);
}

std::string mp_operator_line(int number, const MpOperator& op) {
    // icodro packs Omega (thousands and up), K, C and n in its digits; the line prints K, then n,
    // then C's species label.
    const int omega = op.icodro / 1000, k = digit(op.icodro, 2), c = digit(op.icodro, 1), n = digit(op.icodro, 0);
    std::vector<int> vc, va;
    // Each six-digit list takes five digits of icodvc or icodva, ten-thousands first, and a sixth
    // from the tens (creation) or units (annihilation) of icodsy.
    for (int place = 4; place >= 0; --place) {
        vc.push_back(digit(op.icodvc, place));
        va.push_back(digit(op.icodva, place));
    }
    vc.push_back(digit(op.icodsy, 1));
    va.push_back(digit(op.icodsy, 0));
    // The other digits of icodsy give the creation species (ten-thousands and up), the
    // annihilation species (thousands) and gamma (hundreds); the three lowest digits of icodvi are
    // the three parities.
    const int ccre = op.icodsy / 10000, cann = digit(op.icodsy, 3), gamma = digit(op.icodsy, 2);
    const int pcre = digit(op.icodvi, 2), pann = digit(op.icodvi, 1), pgam = digit(op.icodvi, 0);
    // This is a 58-character record, and read_operator_line checks that length and the literals at
    // fixed columns. icodvi / 1000 goes out as the block code, and icodan splits into rank (tens
    // and up) and component (units).
    return fio::format("(I4,I3,'(',I1,',',I1,A2,'g)',1X,6I1,A2,A1,1X,6I1,A2,A1,1X,A2,A1,I8,I7,I3,I1)", number, omega, k,
                       n, species_label(c), vc, species_label(ccre), parity_label(pcre), va, species_label(cann),
                       parity_label(pann), species_label(gamma), parity_label(pgam), op.icodro, op.icodvi / 1000,
                       op.icodan / 10, op.icodan % 10);
}

void MpWriter::head(std::string_view title, int upper, int lower, const std::vector<MpLevel>& upper_levels,
                    const std::vector<MpLevel>& lower_levels) {
    // Seven records precede the levels, and read_head checks each literal one exactly, including a
    // title of exactly 32 characters.
    w_.write_record(kHeader1);
    w_.write_record(kHeader2);
    w_.write_record("");
    fio::write(w_, "(A32)", title);
    w_.write_record("");
    // Always 27 characters, because both I2 fields are two wide; read_head requires that length.
    fio::write(w_, "(' POLYAD ',I2,'  MINUS POLYAD ',I2)", upper, lower);
    w_.write_record("");
    text::write_band_levels(w_, upper_levels, lower_levels);
}

void MpWriter::sublevel_count(bool upper, int n) {
    // For the upper polyad this leading empty record ends read_head's level loop; for the lower
    // one, read_mp consumes it with r.empty().
    w_.write_record("");
    if (upper)
        fio::write(w_, "(I4,' VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :')", n);
    else
        fio::write(w_, "(I4,' VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :')", n);
    w_.write_record("");
}

void MpWriter::sublevel_line(int index, const MpSublevel& s) { w_.write_record(mp_sublevel_line(index, s)); }

void MpWriter::order_line(const std::vector<int>& orders) {
    w_.write_record("");
    // read_orders takes exactly lower + 1 orders, so the vector must hold that many.
    const std::size_t first = std::min<std::size_t>(orders.size(), kOrdersPerRecord);
    fio::write(w_, "(' POLARIZABILITY DEVELOPMENT ORDER :  ',7I2)",
               std::vector<int>(orders.begin(), orders.begin() + static_cast<std::ptrdiff_t>(first)));
    for (std::size_t i = first; i < orders.size(); i += kOrdersPerRecord) {
        const std::size_t end = std::min(orders.size(), i + kOrdersPerRecord);
        fio::write(w_, "(7I2)", std::vector<int>(orders.begin() + static_cast<std::ptrdiff_t>(i),
                                                  orders.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

void MpWriter::block_start(int number, bool odd, const MpSublevel& creation, const MpSublevel& annihilation,
                           int gamma, int gamma_parity) {
    // This leading empty record is the single one read_mp requires before each separator.
    w_.write_record("");
    fio::write(w_, "(1X,46('-'))");
    fio::write(w_, "(I4,' TH VIBRATIONAL OPERATOR')", number);
    w_.write_record("");
    w_.write_record(mp_creation_line(odd, creation));
    w_.write_record(mp_annihilation_line(annihilation, gamma, gamma_parity));
}

void MpWriter::block_elements(bool odd, const std::vector<MpElement>& elements) {
    w_.write_record("");
    fio::write(w_, "(I5,' NON ZERO RME')", static_cast<int>(elements.size()));
    w_.write_record("");
    for (const MpElement& e : elements)
        fio::write(w_, text::kElementFormat, odd ? "I" : " ", e.lower, e.upper, e.value);
}

void MpWriter::block_rotational_count(int n) {
    w_.write_record("");
    fio::write(w_, "(I4,' ROTATIONAL OPERATOR(S)')", n);
    // read_block consumes the trailing empty record, so read_mp counts only the empty records
    // between blocks.
    w_.write_record("");
}

void MpWriter::operator_list(const std::vector<MpOperator>& ops) {
    // Three empty records after the last block; read_mp tells the operator count from another
    // block by this number.
    for (int i = 0; i < 3; ++i) w_.write_record("");
    fio::write(w_, "(I4,' ROVIBRATIONAL OPERATORS')", static_cast<int>(ops.size()));
    w_.write_record("");
    int k = 0;
    for (const MpOperator& op : ops) w_.write_record(mp_operator_line(++k, op));
}

// ---- Reading ---------------------------------------------------------------------------------------------

namespace {

// Reads the mode groups of a sublevel, creation or annihilation line from position pos on.
class GroupParser {
public:
    // ok_ turns false at the first mismatch and stays false. Positions still advance, so a caller
    // checks ok() and pos() once at the end.
    GroupParser(std::string_view line, std::size_t pos) : line_(line), pos_(pos) {}
    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }

    void literal(std::string_view t) {
        // The text must appear at pos_; at the line end substr yields a shorter text, which fails
        // the comparison.
        if (!ok_ || pos_ > line_.size() || line_.substr(pos_, t.size()) != t) ok_ = false;
        pos_ += t.size();
    }
    int integer(std::size_t width) {
        std::int32_t v = 0;
        // An all-blank field is rejected explicitly, as are a field past the line end and one
        // read_str cannot read.
        if (!ok_ || pos_ + width > line_.size() ||
            line_.substr(pos_, width).find_first_not_of(' ') == std::string_view::npos ||
            fio::read_str(line_.substr(pos_, width), "(I" + std::to_string(width) + ")", v) != fio::ReadStatus::Ok)
            ok_ = false;
        pos_ += width;
        return v;
    }
    int species() {
        // A species takes two columns and a parity one; a lookup result of 0, or running off the
        // line, marks a failure.
        const int c = pos_ + 2 <= line_.size() ? species_of(line_.substr(pos_, 2)) : 0;
        if (c == 0) ok_ = false;
        pos_ += 2;
        return c;
    }
    int parity() {
        const int p = pos_ < line_.size() ? parity_of(line_[pos_]) : 0;
        if (p == 0) ok_ = false;
        pos_ += 1;
        return p;
    }
    // The six groups; words 1..8 of the sublevel (n = 0 when without_n).
    MpSublevel groups(bool with_n) {
        MpSublevel s{};
        // w7 starts as mode 2's species (k == 1) and gains one coupled species per mode 3..6, and
        // w8 starts at 1 and gains the coupled parities. Species 3 on mode 2 with coupled species
        // 1, 2, 3, 4 gives w7 = 31234, of which append_groups prints only the four low digits.
        int w7 = 0, w8 = 1;
        for (int k = 0; k < 6; ++k) {
            const int v = integer(2);
            literal("(");
            const int l = integer(1);
            literal(",");
            const int n = with_n ? integer(1) : 0;
            const int c = species();
            const int p = parity();
            literal(")");
            // Packs the group into the word layout that mode_of unpacks.
            s[static_cast<std::size_t>(k)] = 10000 * v + 1000 * l + 100 * n + 10 * c + p;
            if (k == 1) w7 = c;
            if (k < 2) {
                literal("*");
                continue;
            }
            literal("]");
            w7 = 10 * w7 + species();
            w8 = 10 * w8 + parity();
            if (k < 5) literal("*");
        }
        s[6] = w7;
        s[7] = w8;
        return s;
    }

private:
    std::string_view line_;
    std::size_t pos_;
    bool ok_ = true;
};

class Reader {
public:
    explicit Reader(const std::string& path) : path_(path) {
        // A file that cannot be opened throws at construction.
        if (!in_.open(path)) throw MpFormatError(path + ": cannot be opened");
    }
    [[noreturn]] void fail(const std::string& what) const {
        // The message names the last record read.
        throw MpFormatError(path_ + ": line " + std::to_string(in_.line_number()) + ": " + what);
    }
    std::string next() {
        std::string l;
        if (!in_.next_record(l)) {
            // At end of file the message names the last line read, not a following one.
            throw MpFormatError(path_ + ": unexpected end of file after line " + std::to_string(in_.line_number()));
        }
        return l;
    }
    bool at_end() {
        std::string l;
        return !in_.next_record(l);
    }
    void empty() {
        // Only a zero-length record counts as empty.
        if (!next().empty()) fail("empty record expected");
    }
    void expect(std::string_view text) {
        if (next() != text) fail("\"" + std::string(text) + "\" expected");
    }
    int count(std::string_view text, int width) {
        const std::string l = next();
        std::int32_t n = 0;
        // The count must be followed by exactly text, with nothing after it, and must not be
        // negative.
        if (l.size() < static_cast<std::size_t>(width) || l.substr(static_cast<std::size_t>(width)) != text ||
            fio::read_str(l, "(I" + std::to_string(width) + ")", n) != fio::ReadStatus::Ok || n < 0)
            fail("count line \"" + std::string(text) + "\" expected");
        return n;
    }

private:
    std::string path_;
    fio::TextReader in_;
};

}  // namespace

MpSublevel parse_sublevel_line(std::string_view line, int& index) {
    GroupParser p(line, 0);
    index = p.integer(6);
    p.literal("  |[[[[");
    MpSublevel s = p.groups(true);
    p.literal(" >");
    // Characters left after ' >' reject the line, just as a mismatch does.
    if (!p.ok() || p.pos() != line.size()) throw MpFormatError("malformed sublevel line: " + std::string(line));
    return s;
}

namespace {

// Title, polyad line and level lines, up to the empty record after the levels.
void read_head(Reader& r, MpFile& f) {
    r.expect(kHeader1);
    r.expect(kHeader2);
    r.empty();
    f.title = r.next();
    if (f.title.size() != 32) r.fail("32-character title expected");
    r.empty();
    {
        const std::string l = r.next();
        std::int32_t u = 0, lo = 0;
        // The record must be exactly 27 characters, with both literals at their columns.
        if (l.size() != 27 || l.substr(0, 8) != " POLYAD " || l.substr(10, 15) != "  MINUS POLYAD " ||
            fio::read_str(l, "(8X,I2,15X,I2)", u, lo) != fio::ReadStatus::Ok)
            r.fail("polyad line expected");
        f.upper = u;
        f.lower = lo;
    }
    r.empty();
    std::string l = r.next();
    // The lambda shares l with the enclosing code, so the first record that is not an upper level
    // is tested as a lower level, and the first that is neither must be empty.
    auto levels = [&](std::string_view prefix, std::vector<MpLevel>& out) {
        while (l.substr(0, prefix.size()) == prefix) {
            std::int32_t t = 0;
            MpLevel v{};
            // A level line is 59 characters, and the numbering within each set must run 1, 2, 3 in
            // order.
            if (l.size() != 59 || l.substr(15, 26) != " : (v1;v2;v3;v4;v5;v6) = (" ||
                fio::read_str(l, "(13X,I2,26X,5(I2,1X),I2)", t, v) != fio::ReadStatus::Ok ||
                t != static_cast<int>(out.size()) + 1)
                r.fail("level line expected");
            out.push_back(v);
            l = r.next();
        }
    };
    levels(" UPPER LEVEL ", f.upper_levels);
    levels(" LOWER LEVEL ", f.lower_levels);
    if (!l.empty()) r.fail("empty record expected");
}

// The count line with `text`, an empty record, then the numbered sublevel lines.
void read_sublevels(Reader& r, std::string_view text, std::vector<MpSublevel>& out) {
    const int n = r.count(text, 4);
    r.empty();
    for (int i = 1; i <= n; ++i) {
        int index = 0;
        MpSublevel s{};
        try {
            // A parse failure is rethrown with this file's position in place of the line text.
            s = parse_sublevel_line(r.next(), index);
        } catch (const MpFormatError&) {
            r.fail("sublevel line expected");
        }
        // Indices must run 1..n in order.
        if (index != i) r.fail("sublevel index out of sequence");
        out.push_back(s);
    }
}

// The development orders of the lower polyads P0..Pl, kOrdersPerRecord to a record.
void read_orders(Reader& r, MpFile& f) {
    // Orders for P0..Pl, so lower + 1 of them. lower = 8 reads 7 from the first record and 2 from
    // the next, where i = 7 starts again at offset 0.
    const int n = f.lower + 1;
    std::string o = r.next();
    if (o.substr(0, kOrderText.size()) != kOrderText) r.fail("order line expected");
    o = o.substr(kOrderText.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && i % kOrdersPerRecord == 0) o = r.next();
        const std::size_t at = static_cast<std::size_t>(2 * (i % kOrdersPerRecord));
        std::int32_t d = 0;
        if (o.size() < at + 2 || fio::read_str(o.substr(at, 2), "(I2)", d) != fio::ReadStatus::Ok)
            r.fail("order digit expected");
        f.orders.push_back(d);
    }
}

// One vibrational-operator block after its separator: number, creation and annihilation lines, the
// reduced elements and the rotational-operator count, with the empty record that ends it.
MpBlock read_block(Reader& r) {
    MpBlock b;
    std::int32_t num = 0;
    const std::string nl = r.next();
    // Nothing may follow ' TH VIBRATIONAL OPERATOR' on the number record.
    if (nl.size() < 4 || nl.substr(4) != " TH VIBRATIONAL OPERATOR" ||
        fio::read_str(nl, "(I4)", num) != fio::ReadStatus::Ok)
        r.fail("block number expected");
    b.number = num;
    r.empty();
    const std::string cl = r.next();
    GroupParser cp(cl, 0);
    if (cl.empty() || (cl[0] != '+' && cl[0] != '-')) r.fail("creation line expected");
    b.sign = cl[0];
    // Steps over the sign already checked; the writer's 1X and ' {[[[[' then follow as two blanks
    // and the brackets.
    cp.literal(cl.substr(0, 1));
    cp.literal("  {[[[[");
    b.creation = cp.groups(false);
    cp.literal("} ");
    if (!cp.ok() || cp.pos() != cl.size()) r.fail("creation line expected");
    const std::string al = r.next();
    GroupParser ap(al, 0);
    // The writer's 2X plus ' {[[[['.
    ap.literal("   {[[[[");
    b.annihilation = ap.groups(false);
    ap.literal("} ");
    b.gamma = ap.species();
    b.gamma_parity = ap.parity();
    if (!ap.ok() || ap.pos() != al.size()) r.fail("annihilation line expected");
    r.empty();
    const int nr = r.count(" NON ZERO RME", 5);
    r.empty();
    for (int i = 0; i < nr; ++i) {
        const std::string e = r.next();
        MpElement el;
        // Each element record must be 42 characters with kElementFormat's literals in place; 4X
        // skips the two blanks, the mark and '<'.
        if (e.size() != 42 || e.substr(0, 2) != "  " || (e[2] != ' ' && e[2] != 'I') || e[3] != '<' ||
            e.substr(9, 5) != "|   |" || e.substr(19, 4) != ">   " ||
            fio::read_str(e, "(4X,I5,5X,I5,4X,F19.13)", el.lower, el.upper, el.value) != fio::ReadStatus::Ok)
            r.fail("RME line expected");
        // All elements of a block share one mark, which b.mark keeps.
        if (i > 0 && e[2] != b.mark) r.fail("RME marks differ within a block");
        b.mark = e[2];
        b.elements.push_back(el);
    }
    // An empty record, the count and an empty record, as block_rotational_count writes them.
    r.empty();
    b.rotational_count = r.count(" ROTATIONAL OPERATOR(S)", 4);
    r.empty();
    return b;
}

// Operator line number i of the final list.
MpOperatorLine read_operator_line(Reader& r, int i) {
    const std::string o = r.next();
    MpOperatorLine op;
    std::string rs(2, ' '), cs(2, ' '), cp(1, ' '), as(2, ' '), ap(1, ' '), gs(2, ' '), gp(1, ' ');
    std::array<std::int32_t, 6> vc{}, va{};
    std::int32_t num = 0, omega = 0, k = 0, nn = 0, rank = 0, comp = 0;
    // The layout mp_operator_line writes; the skips step over '(' and ',' and over the 'g) ' after
    // the species label.
    if (o.size() != 58 || o[7] != '(' || o[9] != ',' || o.substr(13, 3) != "g) " || o[25] != ' ' || o[35] != ' ' ||
        fio::read_str(o, "(I4,I3,1X,I1,1X,I1,A2,3X,6I1,A2,A1,1X,6I1,A2,A1,1X,A2,A1,I8,I7,I3,I1)", num, omega, k, nn,
                      rs, vc, cs, cp, va, as, ap, gs, gp, op.rot_code, op.block_code, rank,
                      comp) != fio::ReadStatus::Ok)
        r.fail("operator line expected");
    op.number = num;
    op.omega = omega;
    op.k = k;
    op.n = nn;
    op.rot_species = species_of(rs);
    op.creation_level = vc;
    op.creation_species = species_of(cs);
    op.creation_parity = parity_of(cp[0]);
    op.annihilation_level = va;
    op.annihilation_species = species_of(as);
    op.annihilation_parity = parity_of(ap[0]);
    op.gamma = species_of(gs);
    op.gamma_parity = parity_of(gp[0]);
    op.rank = rank;
    op.component = comp;
    // A label that names no species or parity, or a number out of sequence, rejects the line.
    if (op.number != i || op.rot_species == 0 || op.creation_species == 0 || op.creation_parity == 0 ||
        op.annihilation_species == 0 || op.annihilation_parity == 0 || op.gamma == 0 || op.gamma_parity == 0)
        r.fail("operator line expected");
    return op;
}

}  // namespace

MpFile read_mp(const std::string& path) {
    // Each r.empty() below consumes the leading empty record of the next writer call.
    Reader r(path);
    MpFile f;
    read_head(r, f);
    read_sublevels(r, text::kUpperCountText, f.upper_sublevels);
    r.empty();
    read_sublevels(r, text::kLowerCountText, f.lower_sublevels);
    r.empty();
    read_orders(r, f);
    // Blocks (one empty record before each separator), then three empty records and the operator count.
    for (;;) {
        int empties = 0;
        std::string l;
        // Counts empty records up to the next non-empty one: one before each separator, three
        // before the operator count.
        for (l = r.next(); l.empty(); l = r.next()) ++empties;
        if (l == kSeparator) {
            if (empties != 1) r.fail("one empty record expected before a block");
            f.blocks.push_back(read_block(r));
            continue;
        }
        // (The trailing empty record of the last block has been read with the block.)
        if (empties != 3) r.fail("three empty records expected");
        std::int32_t n = 0;
        if (l.size() < 4 || l.substr(4) != text::kBandOperatorCountText ||
            fio::read_str(l, "(I4)", n) != fio::ReadStatus::Ok || n < 0)
            r.fail("operator count expected");
        r.empty();
        for (int i = 1; i <= n; ++i) f.operators.push_back(read_operator_line(r, i));
        // Nothing may follow the last operator line.
        if (!r.at_end()) r.fail("end of file expected after the operator lines");
        return f;
    }
}

}  // namespace vorn::model
