/*
 * Checks the shader definition that the plug-in builds against a table written out by hand. The
 * table has 31 rows, and the parameterized test runs once per row, making a new definition each
 * time and comparing one parameter field by field. The remaining tests look at the definition as a
 * whole: its family, its equality over two runs, and the result when the context holds no usable
 * definition. The row order is part of the expectation, because a row's index selects the
 * parameter it is compared with.
 */
#include <optional>
#include <string>
#include <vector>

#include <xsi_decl.h>
#include <xsi_matrix4f.h>

#include "PluginFixture.h"

using namespace XSI;
using StandIn::Limits;
using StandIn::ParamOptions;
using StandIn::ShaderDefRecord;

namespace
{
// One row of the table. The name also becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct ExpectedParam
{
    const char* name;
    siShaderParameterDataType type;
    ParamOptions options;
};

// Every input sets long name, default, texturable and inspectable; the value
// kinds come from the C++ literal types below (0 int, 0.0 double, 0.0f float).
ParamOptions input(const wchar_t* longName, const CValue& defaultValue, bool texturable, bool inspectable,
                   std::optional<Limits> hardLimit = std::nullopt, std::optional<Limits> softLimit = std::nullopt)
{
    // Fields not set here, animatable and attributes, keep the defaults of ParamOptions; the two
    // wrappers below change them for the rows that need it.
    ParamOptions options;
    options.longName = CString(longName);
    options.defaultValue = defaultValue;
    options.texturable = texturable;
    options.inspectable = inspectable;
    // An empty optional is an expectation too: it compares unequal to any limit, so a limit that
    // was declared by mistake fails the test.
    options.hardLimit = hardLimit;
    options.softLimit = softLimit;
    return options;
}

MATH::CMatrix4f identity()
{
    MATH::CMatrix4f matrix;
    matrix.SetIdentity();
    return matrix;
}

// Works on its own copy and returns it, so it can be wrapped around input() inside the table. Only
// the transform row uses it.
ParamOptions animatable(ParamOptions options)
{
    options.animatable = true;
    return options;
}

// Appends to the attribute list, so nested calls would add several in order, innermost first.
ParamOptions withAttribute(ParamOptions options, const wchar_t* name, const CValue& value)
{
    options.attributes.push_back({name, value});
    return options;
}

// Row 0 is the output, rows 1 to 30 the inputs, in the order of addition.
const std::vector<ExpectedParam>& expectedParams()
{
    // Built on the first call, so it doesn't depend on the order in which static objects are
    // initialized. A default may lie outside its soft limit: oceanScale has 100 against a soft
    // maximum of 15, but within the hard maximum of 200000. Take care when tidying literals: fade
    // expects the integer 0 although its type is scalar, and writing 0.0 would expect another kind
    // of value.
    static const std::vector<ExpectedParam> rows = {
        {"out", siShaderDataTypeColor4, ParamOptions{}},
        {"uv_coords", siShaderDataTypeVector3, input(L"UV Coords", 0, true, false)},
        {"use_uv_input", siShaderDataTypeBoolean, input(L"Use Input UVs", false, false, true)},
        {"fade", siShaderDataTypeScalar, input(L"Fade", 0, true, true, Limits{0, 1})},
        {"resolution", siShaderDataTypeInteger, input(L"Resolution", 4, true, true, Limits{3, 10}, Limits{4, 8})},
        {"oceanScale", siShaderDataTypeScalar,
         input(L"Ocean Size", 100, true, true, Limits{0.0, 200000}, Limits{0.0001, 15.0})},
        {"oceanDepth", siShaderDataTypeScalar,
         input(L"Ocean Depth", 10000.0f, true, true, Limits{0.000001f, 200000.0f}, Limits{100, 10000.0f})},
        {"surfaceTension", siShaderDataTypeScalar,
         input(L"Surface Tension", 0.0f, true, true, Limits{0.0f, 10.0f}, Limits{0.0f, 1.0f})},
        {"seed", siShaderDataTypeInteger, input(L"Seed", 1, true, true, Limits{1, 20})},
        {"waveHeight", siShaderDataTypeScalar,
         input(L"Wave Height", 1, true, true, Limits{0.0, 10000}, Limits{0.001, 15.0})},
        {"velocity", siShaderDataTypeScalar, input(L"Wave Size", 5, true, true, Limits{0.0, 30})},
        {"waveSpeed", siShaderDataTypeScalar,
         input(L"Wave Speed", 1, true, true, Limits{0.00001, 1000}, Limits{0.001, 15.0})},
        {"chopAmount", siShaderDataTypeScalar,
         input(L"Chop Amount", 1, true, true, Limits{0.0, 100000}, Limits{0.001, 15.0})},
        {"cutoff", siShaderDataTypeScalar,
         input(L"Smooth Amount", 0, true, true, Limits{0.0, 1000}, Limits{0.0, 15.0})},
        {"windDir", siShaderDataTypeScalar, input(L"Wind Direction", 45, true, true, Limits{0.0, 360.0})},
        {"damp", siShaderDataTypeScalar, input(L"Reflected Waves", 0.985, true, true, Limits{0.0, 1.0})},
        {"windAlign", siShaderDataTypeInteger, input(L"Wind Align", 1, true, true, Limits{0, 200}, Limits{0, 10})},
        {"time", siShaderDataTypeScalar, input(L"Current Time", 0.042, true, true)},
        {"repeatTime", siShaderDataTypeScalar, input(L"Repeat Time", 1000.0f, true, true)},
        {"gamma", siShaderDataTypeScalar, input(L"Gamma", 1, true, true, Limits{0, 1000}, Limits{0, 10})},
        {"brightness", siShaderDataTypeScalar, input(L"Brightness", 1, true, true, Limits{0, 1000}, Limits{0, 10})},
        {"rawOutput", siShaderDataTypeBoolean, input(L"Raw Output", false, true, true)},
        {"invertFoam", siShaderDataTypeBoolean, input(L"Invert Foam", false, true, true)},
        {"fmin", siShaderDataTypeScalar, input(L"Min", 0.0, true, true)},
        {"fmax", siShaderDataTypeScalar, input(L"Max", 0.0f, true, true)},
        {"layerOcean", siShaderDataTypeScalar, input(L"Layer Ocean", 0, true, false)},
        {"transform", siShaderDataTypeMatrix44, animatable(input(L"transform", identity(), true, true))},
        {"writeFile", siShaderDataTypeBoolean, input(L"Write shader data", false, false, true)},
        {"outputFolder", siShaderDataTypeString,
         withAttribute(input(L"Output Folder", "", false, true), siUIInitialDir, "c:\\")},
        {"postfix", siShaderDataTypeString, input(L"Postfix", "", false, true)},
        {"currentFrame", siShaderDataTypeInteger, input(L"Current Frame", 1, true, true)},
    };
    return rows;
}

// The parameter is an index into the table, not the row itself, because the test also needs the
// position to find the matching input.
class DefinedParameter : public ShaderDefinitionPlugin, public ::testing::WithParamInterface<size_t>
{
};
} // namespace

TEST_P(DefinedParameter, MatchesTheTableFieldByField)
{
    // A reference is enough, since the table is static and outlives the test.
    const ExpectedParam& expected = expectedParams()[GetParam()];
    const ShaderDefRecord definition = defineOnce();
    // Both sizes are asserted before any indexing, so a definition that is too short stops the
    // test instead of being read past its end.
    ASSERT_EQ(definition.outputs.size(), 1u);
    ASSERT_EQ(definition.inputs.size(), 30u);
    // Inputs start at row 1, hence the shift by one: row 4, resolution, is compared with
    // inputs[3], and row 0 with the single output.
    const StandIn::ParamRecord& actual =
        GetParam() == 0 ? definition.outputs[0] : definition.inputs[GetParam() - 1];

    EXPECT_EQ(actual.name, CString(expected.name));
    // As integers, the two types are printed as plain numbers when they differ.
    EXPECT_EQ(static_cast<int>(actual.type), static_cast<int>(expected.type));
    EXPECT_EQ(actual.options.longName, expected.options.longName);
    EXPECT_EQ(actual.options.defaultValue, expected.options.defaultValue);
    EXPECT_EQ(actual.options.hardLimit, expected.options.hardLimit);
    EXPECT_EQ(actual.options.softLimit, expected.options.softLimit);
    EXPECT_EQ(actual.options.texturable, expected.options.texturable);
    EXPECT_EQ(actual.options.inspectable, expected.options.inspectable);
    EXPECT_EQ(actual.options.animatable, expected.options.animatable);
    EXPECT_EQ(actual.options.attributes, expected.options.attributes);
}

// The end of the range is excluded, giving indices 0 to 30. It is not taken from the table, so a
// new row needs a new bound here and new input counts in the assertions.
INSTANTIATE_TEST_SUITE_P(KelvaneDataShader, DefinedParameter, ::testing::Range<size_t>(0, 31),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Gives names such as 4_resolution. The index keeps them unique,
                             // which the test framework demands, and shows the place in the order.
                             return std::to_string(info.param) + "_" + expectedParams()[info.param].name;
                         });

// Exactly one family is expected, so an added second one fails even if the texture family stays
// primary.
TEST_F(ShaderDefinitionPlugin, DefineDeclaresTheTextureFamilyAsPrimary)
{
    const ShaderDefRecord definition = defineOnce();
    ASSERT_EQ(definition.families.size(), 1u);
    EXPECT_EQ(definition.families[0].family, CString(siShaderFamilyTexture));
    EXPECT_TRUE(definition.families[0].primary);
}

// Shows that a run leaves nothing behind in the plug-in that would alter the next definition.
TEST_F(ShaderDefinitionPlugin, DefineTwiceOnFreshDefinitionsGivesEqualDefinitions)
{
    const ShaderDefRecord first = defineOnce();
    const ShaderDefRecord second = defineOnce();
    // Without this, two empty definitions would count as equal and the test would pass.
    ASSERT_EQ(first.inputs.size(), 30u);
    EXPECT_TRUE(first == second);
}

// Define reports success even when it has nothing to write to, and it logs nothing, both with the
// attribute absent and with a number in its place.
TEST_F(ShaderDefinitionPlugin, DefineWithoutADefinitionStillReturnsSuccess)
{
    // Every call on the missing definition is refused; none is examined.
    struct Case
    {
        const char* what;
        // These become the attributes of the context, so an empty list means that the lookup of
        // "Definition" finds nothing.
        std::vector<StandIn::AttributeRecord> hostAttributes;
    };
    const Case cases[] = {
        {"no Definition attribute", {}},
        {"Definition is not a shader definition", {{L"Definition", CValue(7)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a context of its own, so the attribute of one can't reach the other.
        CRef context = StandIn::newContext(c.hostAttributes);
        EXPECT_EQ(host.define(context).GetCode(), CStatus::OK);
        EXPECT_TRUE(StandIn::loggedMessages().empty());
    }
}
