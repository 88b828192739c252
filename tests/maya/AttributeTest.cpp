// The node type's 22 attributes as the host sees them after registration.

#include <maya/MFnData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MMatrix.h>

#include "PluginHost.h"

using namespace kelvanetest;
using mayastandin::AttributeInfo;
using mayastandin::AttributeKind;

/// Each test with the plug-in loaded and registered.
class MayaAttributes : public PluginTest
{
};

namespace
{
using Limit = std::optional<double>;
// An empty optional, so a row marked with it requires that the attribute has no such limit. An
// attribute that reports a limit of 0 there still fails, since an empty optional differs from one
// holding 0.
const Limit none;

// What one attribute must look like after registration. The fields are filled by position in the
// table below, so moving a field means moving it in each row as well.
struct Row
{
    const char* longName;
    const char* shortName;
    AttributeKind kind;
    // A constant from the enum that belongs to the row's kind: MFnNumericData, MFnUnitAttribute,
    // MFnData or MFnMatrixAttribute. The number has a meaning only together with kind.
    int dataType;
    double defaultNumber;
    // Null where the attribute has no text default. A typed row must have one, because
    // FreshNodeHoldsTheDefaults builds a std::string from it without a test for null.
    const char* defaultText;
    Limit min, max, softMin, softMax;
    // The setter calls in the order they must have been made. The vectors are compared whole, so a
    // call that is extra, missing or out of order fails the row.
    std::vector<std::string> calls;
};

// Keyable and writable, then the soft range, then whichever hard limits the row has.
std::vector<std::string> keyable(Limit softMin = {}, Limit softMax = {}, Limit min = {}, Limit max = {})
{
    std::vector<std::string> calls = {"setKeyable(1)", "setWritable(1)"};
    char text[64];
    auto add = [&](const char* setter, Limit value) {
        // Tests whether a limit is present, not whether it is nonzero: surfaceTension has a soft
        // minimum of 0 and must yield "setSoftMin(0)".
        if (value)
        {
            // Seventeen significant digits tell any two doubles apart, so a limit that is off by
            // its last bit gives another text. Whole numbers stay short: 40000 becomes
            // "setSoftMax(40000)".
            std::snprintf(text, sizeof(text), "%s(%.17g)", setter, *value);
            calls.push_back(text);
        }
    };
    add("setSoftMin", softMin);
    add("setSoftMax", softMax);
    add("setMin", min);
    add("setMax", max);
    return calls;
}

// The float nearest to 0.000001, written out as a double, and below it the same for 0.001. Limits
// are compared exactly, so the plain double literals would not be equal to these.
const double smallDepth = 9.999999974752427e-07;
const double smallHeight = 0.0010000000474974513;
const int kInt = MFnNumericData::kInt;
const int kFloat = MFnNumericData::kFloat;
const int kBool = MFnNumericData::kBoolean;
const auto numeric = AttributeKind::numeric;

// The order is that of registration, and the first test compares by index and also picks out rows
// 13, 18 and 21 by number, so a new row in between shifts those. The hard limits come first in the
// fields but last in keyable(): Seed has 1, 64, 1, 32 as fields and keyable(1, 32, 1, 64), which
// gives setSoftMin(1), setSoftMax(32), setMin(1), setMax(64) after the two flags.
const std::vector<Row> expectedRows = {
    {"Resolution", "resolution", numeric, kInt, 2, nullptr, 1, 6, 1, 6, keyable(1, 6, 1, 6)},
    {"oceanSize", "oceanSize", numeric, kFloat, 100, nullptr, none, none, 1, 1000, keyable(1, 1000)},
    {"oceanDepth", "oceanDepth", numeric, kFloat, 10000, nullptr, none, none, smallDepth, 40000,
     keyable(smallDepth, 40000)},
    {"surfaceTension", "surfaceTension", numeric, kFloat, 0, nullptr, none, none, 0, 5, keyable(0, 5)},
    {"Seed", "seed", numeric, kInt, 1, nullptr, 1, 64, 1, 32, keyable(1, 32, 1, 64)},
    {"waveHeight", "waveHeight", numeric, kFloat, 2, nullptr, smallHeight, none, smallHeight, 100,
     keyable(smallHeight, 100, smallHeight)},
    {"waveSize", "waveSize", numeric, kFloat, 4, nullptr, none, none, 1, 30, keyable(1, 30)},
    {"waveSpeed", "waveSpeed", numeric, kFloat, 1, nullptr, none, none, 1, 10, keyable(1, 10)},
    {"waveChop", "waveChop", numeric, kFloat, 2, nullptr, none, none, 0, 6, keyable(0, 6)},
    {"waveSmooth", "waveSmooth", numeric, kFloat, 0, nullptr, none, none, 0, 20, keyable(0, 20)},
    {"waveDirection", "waveDirection", numeric, kFloat, 45, nullptr, 0, 360, 0, 360, keyable(0, 360, 0, 360)},
    {"waveReflection", "waveReflection", numeric, kFloat, 0, nullptr, 0, 1, 0, 1, keyable(0, 1, 0, 1)},
    {"waveAlign", "waveAlign", numeric, kInt, 1, nullptr, 0, 10, 0, 10, keyable(0, 10, 0, 10)},
    {"time", "time", AttributeKind::unit, MFnUnitAttribute::kTime, 0, nullptr, none, none, none, none,
     {"setHidden(1)", "setStorable(0)", "setKeyable(0)"}},
    {"repeatTime", "repeatTime", numeric, kFloat, 1000, nullptr, none, none, none, none, keyable()},
    {"timeOffset", "timeOffset", numeric, kFloat, 0, nullptr, none, none, none, none, keyable()},
    {"doFoam", "doFoam", numeric, kBool, 0, nullptr, none, none, none, none, keyable()},
    {"invertFoam", "invertFoam", numeric, kBool, 0, nullptr, none, none, none, none, keyable()},
    {"uvMap", "uvMap", AttributeKind::typed, MFnData::kString, 0, "map1", none, none, none, none,
     {"setWritable(1)"}},
    {"eigenVectorMap", "eigenVectorMap", AttributeKind::typed, MFnData::kString, 0, "colorSetEigenVec", none, none,
     none, none, {"setWritable(1)"}},
    {"eigenValueMap", "eigenValueMap", AttributeKind::typed, MFnData::kString, 0, "colorSetEigenVal", none, none,
     none, none, {"setWritable(1)"}},
    {"InputTransform", "InputTransform", AttributeKind::matrix, MFnMatrixAttribute::kDouble, 0, nullptr, none, none,
     none, none, {"setConnectable(1)", "setHidden(1)"}},
};
} // namespace

TEST_F(MayaAttributes, AttributesMatchTheTable)
{
    const std::optional<mayastandin::NodeTypeInfo> type = mayastandin::nodeType("KelvaneDeformer");
    ASSERT_TRUE(type);
    // Has to stop the test on a mismatch, since the loop and the fixed indices below read the
    // attributes without a further bounds check.
    ASSERT_EQ(type->attributes.size(), expectedRows.size());
    for (size_t i = 0; i < expectedRows.size(); ++i)
    {
        const Row& row = expectedRows[i];
        const AttributeInfo& attribute = type->attributes[i];
        SCOPED_TRACE(row.longName);
        EXPECT_EQ(attribute.longName, row.longName);
        EXPECT_EQ(attribute.shortName, row.shortName);
        EXPECT_EQ(attribute.kind, row.kind);
        EXPECT_EQ(attribute.dataType, row.dataType);
        EXPECT_EQ(attribute.defaultNumber, row.defaultNumber);
        EXPECT_EQ(attribute.defaultText, row.defaultText ? std::optional<std::string>(row.defaultText) : std::nullopt);
        EXPECT_EQ(attribute.min, row.min);
        EXPECT_EQ(attribute.max, row.max);
        EXPECT_EQ(attribute.softMin, row.softMin);
        EXPECT_EQ(attribute.softMax, row.softMax);
        EXPECT_EQ(attribute.settingCalls, row.calls);
    }

    // The flags that follow from the calls, beside the host's defaults for the rest.
    const AttributeInfo& time = type->attributes[13];
    EXPECT_TRUE(time.hidden);
    EXPECT_FALSE(time.storable);
    EXPECT_FALSE(time.keyable);
    const AttributeInfo& matrix = type->attributes[21];
    EXPECT_TRUE(matrix.hidden);
    EXPECT_TRUE(matrix.connectable);
    EXPECT_FALSE(matrix.keyable);
    EXPECT_TRUE(type->attributes[0].keyable);
    // Index 18 is uvMap, whose one setter call is setWritable(1), so its keyable flag must still
    // be the host's default of false.
    EXPECT_FALSE(type->attributes[18].keyable);
}

TEST_F(MayaAttributes, EachAttributeIsAddedThenMadeToAffectTheOutputOnly)
{
    const std::optional<mayastandin::NodeTypeInfo> type = mayastandin::nodeType("KelvaneDeformer");
    ASSERT_TRUE(type);
    std::vector<std::string> expected;
    for (const Row& row : expectedRows)
    {
        expected.push_back(std::string("add ") + row.longName);
        expected.push_back(std::string("affects ") + row.longName + " outputGeometry");
    }
    // Equality of the whole list also rules out a second "affects" for an attribute, one that
    // names another output, and all additions being made before the first "affects".
    EXPECT_EQ(type->registrationEvents, expected);
}

TEST_F(MayaAttributes, FreshNodeHoldsTheDefaults)
{
    Node& node = makeNode();
    for (const Row& row : expectedRows)
    {
        SCOPED_TRACE(row.longName);
        if (row.kind == AttributeKind::typed)
        {
            EXPECT_EQ(mayastandin::text(node, row.longName), std::string(row.defaultText));
        }
        else if (row.kind != AttributeKind::matrix)
        {
            EXPECT_EQ(mayastandin::number(node, row.longName), row.defaultNumber);
        }
    }
}

TEST_F(MayaAttributes, ChangingAnyAttributeMakesTheOutputDirty)
{
    Node& node = makeNode();
    // The Resolution row later writes back the value it reads, so the resolution stays 0 through
    // the whole loop.
    mayastandin::setNumber(node, "Resolution", 0);
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, gridMesh(2, 2)), MStatus::kSuccess);
    for (const Row& row : expectedRows)
    {
        SCOPED_TRACE(row.longName);
        // Evaluating at the top of each pass makes the output clean again, so the dirty state seen
        // at the end comes from this row's change and not from an earlier one.
        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        ASSERT_TRUE(mayastandin::isClean(node, "outputGeometry", 0));
        switch (row.kind)
        {
        case AttributeKind::typed:
            // uvMap already holds this name, so setting an attribute must dirty the output even
            // when the value stays the same. The name must also exist on the mesh, or the
            // evaluation at the top of the next pass would fail.
            mayastandin::setText(node, row.longName, "map1");
            break;
        case AttributeKind::matrix:
            mayastandin::setMatrix(node, row.longName, MMatrix());
            break;
        case AttributeKind::unit:
            mayastandin::setTime(node, row.longName, 0.0);
            break;
        default:
            // Writes the current value back, which keeps the node valid for the next pass and
            // again asks for a dirty output without a real change.
            mayastandin::setNumber(node, row.longName, mayastandin::number(node, row.longName).value());
            break;
        }
        EXPECT_FALSE(mayastandin::isClean(node, "outputGeometry", 0));
    }
}
