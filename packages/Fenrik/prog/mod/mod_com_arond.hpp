// mod_com_arond of the fit: the shared formatter of a value with its standard deviation and variation
// (common/param/arond.hpp).
#pragma once

#include "common/param/arond.hpp"

namespace vorn::fenrik {
namespace mod_com_arond = vorn::param::mod_com_arond;
}  // namespace vorn::fenrik
