// In-process runs of the reading steps of lsqopt in a scratch working directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/fio/textfile.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_assignments.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_control.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_parameters.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::test {

class FitInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        fenrik::mod_com_fp::fp = {};
        dir_.emplace(true);
    }
    void TearDown() override {
        run_.reset();
        m_.reset();
        dir_.reset();
        mod_par_qzr.reset();
    }
    void put(const std::string& name, const std::string& text) { spill(dir_->path() / name, text); }
    fs::path path(const std::string& name) const { return dir_->path() / name; }
    void clear_directory() {
        for (const auto& e : fs::directory_iterator(dir_->path())) fs::remove(e.path());
    }

    // Reads the control file and the parameters as the main program does, and with assignments the file
    // assignments.t; what was printed, and the stop status.
    Captured load(bool assignments = false) {
        run_.reset();
        mod_par_qzr.reset();
        m_ = std::make_unique<fenrik::mod_main_lsqopt>();
        m_->alloc_all();
        run_ = std::make_unique<fenrik::FitRun>(*m_);
        return capture_stop([&] {
            fio::TextReader c("control");
            std::string stamp(32, ' ');
            fio::read(c, "(A)", stamp);
            fenrik::read_fit_control(*run_, c);
            fenrik::read_fit_parameters(*run_);
            if (assignments) fenrik::read_assignments(*run_);
        });
    }

    fenrik::mod_main_lsqopt& m() { return *m_; }
    std::optional<ScratchDir> dir_;
    std::unique_ptr<fenrik::mod_main_lsqopt> m_;
    std::unique_ptr<fenrik::FitRun> run_;
};

}  // namespace vorn::test
