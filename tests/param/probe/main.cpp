// copier_probe: one parameter-block copier run as a program runs it, for the copier tests.
//
// Control file:
//   line 1  title stamp
//   line 2  the member's position in the copier table (I4, from 0)
//   line 3  input file (a parameter file, or a block file for the block readers)
//   line 4  output file (text or block, as the member writes)
// Copies one part from the input to the output with store flag 1, closes the output and ends normally.
#include <cstdint>
#include <string>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/module.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/param/copiers.hpp"

namespace {

using vorn::Limit;
using namespace vorn::param;

struct mod_com_pa : vorn::DataModule {
    mod_com_pa() : DataModule("PA") {}
    vorn::GArray<double, 1> PARA{*this, "PARA", {Limit::MXOPH}};
    vorn::GArray<double, 1> PARAT{*this, "PARAT", {Limit::MXOPT}};
    std::int32_t NBOPT = 0;
};

struct mod_main_probe : vorn::GrowthModule {
    mod_com_pa pa;
    mod_main_probe() : GrowthModule(vorn::Package::Kalt) { add(pa); }
};

std::string trimmed(const std::string& s) { return std::string(fio::trim(s)); }

int body() {
    mod_main_probe m;
    m.alloc_all();
    vorn::RunFrame run("PROBE");
    run.start();
    std::int32_t row = 0;
    run.read_control("(I4)", row);
    const std::string in_name = trimmed(run.control_line());
    const std::string out_name = trimmed(run.control_line());
    run.close_control();
    if (row < 0 || row >= static_cast<std::int32_t>(copiers().size())) run.stop({" !!! NO SUCH COPIER"});
    const Copier& c = copiers()[static_cast<std::size_t>(row)];
    const Targets t{&m, c.grows == Limit::MXOPH ? &m.pa.PARA : &m.pa.PARAT, &m.pa.NBOPT};

    const bool text_in = c.direction == Direction::TextToText || c.direction == Direction::TextToBlock;
    const bool text_out = c.direction == Direction::TextToText || c.direction == Direction::BlockToText;
    fio::TextReader tin;
    fio::RecordReader bin;
    if (!(text_in ? tin.open(in_name) : bin.open(in_name))) run.stop({" !!! ERROR OPENING " + in_name});
    run.input_file(in_name);
    fio::TextWriter tout;
    fio::RecordWriter bout;
    if (!(text_out ? tout.open(out_name) : bout.open(out_name))) run.stop({" !!! ERROR OPENING " + out_name});
    run.output_file(out_name);

    switch (c.direction) {
        case Direction::TextToBlock: iopab_(c, tin, &bout, t, 1); break;
        case Direction::TextToText:
            if (c.routine == Routine::iopaa)
                iopaa_(c, tin, &tout, t);
            else
                iopab_(c, tin, &tout, t, 1);
            break;
        case Direction::BlockToText: iopba0_(c, bin, &tout); break;
        case Direction::BlockToBlock: iopbb0_(c, bin, &bout); break;
    }
    if (text_out)
        tout.close();
    else
        bout.close();
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
