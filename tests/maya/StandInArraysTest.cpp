// The stand-in host's own check: an index outside an array (or a matrix) ends
// the process with a message naming the class, the index and the length, so
// that a plug-in's read or write past the end fails its test in every build.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

TEST(MayaStandInArraysDeathTest, AnIndexOutsideTheArrayAbortsNamingTypeIndexAndLength)
{
    // The test program runs OpenMP teams elsewhere: a fresh process per death is the safe style.
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    MIntArray ints(3, 7);
    const MFloatArray floats(2, 0.5f);
    MColorArray colors(4, MColor(0.1f, 0.2f, 0.3f, 0.4f));
    const MPointArray points(1);
    MStringArray texts;
    texts.append("one");
    texts.append("two");
    MMatrix matrix;

    // The last element of each is in range.
    ints[2] = 8;
    EXPECT_EQ(ints[2], 8);
    EXPECT_EQ(floats[1], 0.5f);
    EXPECT_EQ(colors.set(3, 1.0f, 0.0f, 0.0f), MStatus::kSuccess);
    EXPECT_EQ(colors[3], MColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(points[0].w, 1.0);
    EXPECT_EQ(texts[1], MString("two"));
    EXPECT_EQ(matrix[3][3], 1.0);
    EXPECT_EQ(matrix(3, 3), 1.0);

    struct Case
    {
        const char* what;
        std::function<void()> access;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"int write one past the end", [&] { ints[3] = 1; }, "MIntArray: index 3 out of range for length 3"},
        {"int read of a negative index",
         [&] { static_cast<void>(static_cast<const MIntArray&>(ints)[static_cast<unsigned int>(-1)]); },
         "MIntArray: index 4294967295 out of range for length 3"},
        {"float read", [&] { static_cast<void>(floats[2]); }, "MFloatArray: index 2 out of range for length 2"},
        {"colour write", [&] { colors[4] = MColor(); }, "MColorArray: index 4 out of range for length 4"},
        {"colour set", [&] { colors.set(4, 1.0f, 1.0f, 1.0f); }, "MColorArray: index 4 out of range for length 4"},
        {"point read", [&] { static_cast<void>(points[1]); }, "MPointArray: index 1 out of range for length 1"},
        {"text read", [&] { static_cast<void>(texts[2]); }, "MStringArray: index 2 out of range for length 2"},
        {"empty array", [] { static_cast<void>(MIntArray()[0]); }, "MIntArray: index 0 out of range for length 0"},
        {"matrix row", [&] { matrix[4][0] = 1.0; }, "MMatrix: index 4 out of range for length 4"},
        {"matrix column", [&] { static_cast<void>(matrix(0, 4)); }, "MMatrix: index 4 out of range for length 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.access(), std::string(c.message) + "\n");
    }
}
