// Formatted and list-directed writes to a text file: each record of the statement becomes one line.
#include "common/fio/textfile.hpp"

namespace fio {

void write_items(TextWriter& w, std::string_view fmt, std::span<const Item> items) {
    for (const std::string& rec : format_records(fmt, items)) w.write_record(rec);
}

void write_list_items(TextWriter& w, std::span<const Item> items) {
    for (const std::string& rec : list_records(items)) w.write_record(rec);
}

}  // namespace fio
