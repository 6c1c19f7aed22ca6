// frecord_example: writes a small sequential unformatted file, example.rec, in the working directory,
// to show the record layout with fdump (see examples/run.sh).
//
// Records: a 32-character title text; the number of levels N and the text width of a label; then
// one record per level: its index, its energy and an 8-character label.
#include <string>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"

int main() {
    const std::string name = "example.rec";
    fio::RecordWriter w;
    if (!w.open(name)) {
        fio::print("(' !!! CANNOT CREATE ',A)", name);
        return 1;
    }
    struct Level {
        double energy;
        const char* label;
    };
    const Level levels[] = {{0.0, "ground"}, {1306.4, "v4=1"}, {1533.3, "v2=1"}};
    const int n = static_cast<int>(sizeof levels / sizeof levels[0]);

    w.write(fio::RecordBuilder().text("example record file", 32));
    w.write(fio::RecordBuilder().i32(n).i32(8));
    for (int k = 0; k < n; ++k)
        w.write(fio::RecordBuilder().i32(k + 1).f64(levels[k].energy).text(levels[k].label, 8));
    w.close();
    fio::print("(' >> ',A)", name);
    return 0;
}
