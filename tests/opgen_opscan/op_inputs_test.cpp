// Names and columns shared by opgen and opscan, against the texts the model files and control files use.
#include <gtest/gtest.h>

#include "common/param/op_inputs.hpp"

namespace {

namespace param = vorn::param;

TEST(OpInputs, LevelLineBeginnings) {
    EXPECT_EQ(param::OpColumns::kalt().level_prefix(), "     (v1;v2;v3;v4) = (");
    EXPECT_EQ(param::OpColumns::pyxane().level_prefix(), "     (v1;v2;v3;v4;v5;v6) = (");
    EXPECT_EQ(param::OpColumns::kalt().lay.descriptor_width, 34);
    EXPECT_EQ(param::OpColumns::pyxane().lay.descriptor_width, 47);
}

TEST(OpInputs, FileNames) {
    // The order label cut to the lower polyad: n + 2 characters of the 12-character field.
    EXPECT_EQ(param::cut_order("D4466      ", 2), "D446        ");
    EXPECT_EQ(param::cut_order("D4466      ", 0), "D4          ");
    EXPECT_EQ(param::cut_order("D4466778899", 9), "D4466778899 ");
    // A blank skeleton directory is the working directory, never the root.
    EXPECT_EQ(param::op_skeleton_path(std::string(100, ' ')), "Pa_skel");
    EXPECT_EQ(param::op_skeleton_path(""), "Pa_skel");
    EXPECT_EQ(param::op_skeleton_path("/data/skel   "), "/data/skel/Pa_skel");
}

}  // namespace
