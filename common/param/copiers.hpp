// The parameter-block copiers of the level, transition and field programs, as one table: a row per
// program and routine, holding everything in which the members differ — the shape a part is read in and
// the shape it is written in, how header lines are printed, the program's stop line, the limit grown and
// where the values go. A program takes its row and calls it with its units and its store targets:
//
//     // eigvl: the H part of the parameter file to the head of the eigenvector file, values in PARA
//     using namespace vorn::param;
//     iopab_(copier(Member::eigvl_iopab), pa_file, &vp_file, Targets{&m, &m.egvc.PARA});
//
//     // momc: pass over the H part (grows mxopt, stores nothing), then copy the T part and keep it
//     iopab_(copier(Member::momc_iopab), pa_file, nullptr, Targets{&m, &m.pa.PARAT, &m.pa.NBOPT}, 0);
//     iopab_(copier(Member::momc_iopab), pa_file, &tr_file, Targets{&m, &m.pa.PARAT, &m.pa.NBOPT}, 1);
//
// A null output is the output unit 0: the part is read past and nothing is written (the members that
// always write, eigvl's and egv's iopab_, need an output). Every member returns the count NB it read.
//
// Growth: a member that grows a limit grows it through the program's growth module until it is at least
// NB, right after reading NB and before any operator item. Storing: value i goes to values(i); a member
// that keeps a count sets it to NB when it returns, also when NB < 1. An end of the input prints the
// member's " !!! UNEXPECTED EOF IN <ROUTINE>", its stop line and an empty line, and stops the run (the
// stop unwinds to the program's main: common/frame/stop.hpp); items written before stay written.
//
// Calling a row with a routine it is not (or without the growth module or store array its row needs) is
// a programming fault: std::logic_error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/param/param_block.hpp"

namespace vorn::param {

// The rows of the table, by program and routine.
enum class Member {
    muelems_iopab,
    eigvl_iopab,
    egv_iopab,
    momc_iopba0,
    momc_iopab,
    momc_iopbb0,
    linemo_iopba0,
    linemo_iopab,
    linemo_iopbb0,
    fzlevs_iopba0,
    fzlevs_iopaa,
    fzlevs_iopab,
    lns_iopbb0,
};

enum class Routine { iopab, iopaa, iopba0, iopbb0 };

// Source and target forms: a = text (a part of the parameter file), b = block (unformatted records).
enum class Direction { TextToText, TextToBlock, BlockToText, BlockToBlock };

// When a member stores the values it reads.
enum class Stores {
    Nothing,
    Always,     // every call (eigvl, egv: PARA; fzlevs's iopaa_: PARAT)
    WhenAsked,  // when the caller's store flag is 1 (muelems, momc, linemo: PARAT)
};

struct Copier {
    Member member;
    std::string_view program;    // "eigvl"
    Routine routine;
    Direction direction;
    Shape in;                    // widths the part is read in
    Shape out;                   // widths it is written in
    Headers headers;             // text output: header lines trimmed or at full width
    std::string_view stop_name;  // the program's name in its stop line; "" for " !!! STOP ON ERROR"
    std::optional<Limit> grows;  // the limit grown to NB (MXOPH or MXOPT)
    Stores stores;
    bool keeps_count;            // sets the count (NBOPT) to NB when it stores
    bool always_writes;          // no output-unit test: the output must be given
};

// The stop of a row: " !!! EIGVL  : STOP ON ERROR", or " !!! STOP ON ERROR" without a name.
Stop stop(const Copier& c);

// Every row, in the order of Member.
std::span<const Copier> copiers();
const Copier& copier(Member m);

// What the program hands to its copier.
struct Targets {
    GrowthModule* growth = nullptr;       // the program's growth module (resize_mxoph / resize_mxopt)
    GArray<double, 1>* values = nullptr;  // PARA of mod_com_egvc or PARAT of mod_com_pa
    std::int32_t* count = nullptr;        // NBOPT of mod_com_pa
};

// The members, by direction. `store` is the third argument of the storing members (1: store).

// Text -> block: eigvl, egv, momc, linemo; fzlevs (passing over a part).
int iopab_(const Copier& c, fio::TextReader& in, fio::RecordWriter* out, const Targets& t = {}, int store = 0);
// Text -> text: muelems's iopab_ (the header of its Stark line list).
int iopab_(const Copier& c, fio::TextReader& in, fio::TextWriter* out, const Targets& t = {}, int store = 0);
// Text -> text: fzlevs.
int iopaa_(const Copier& c, fio::TextReader& in, fio::TextWriter* out, const Targets& t = {});
// Block -> text: momc, linemo (full width), fzlevs (trimmed).
int iopba0_(const Copier& c, fio::RecordReader& in, fio::TextWriter* out);
// Block -> block: momc, linemo, lns.
int iopbb0_(const Copier& c, fio::RecordReader& in, fio::RecordWriter* out);

}  // namespace vorn::param
