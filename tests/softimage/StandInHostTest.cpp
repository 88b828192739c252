// The plug-in tests rely on the stand-in telling value kinds apart, on each
// parameter keeping the options it had when it was added, and on a read
// outside a matrix ending the process.
#include <gtest/gtest.h>

#include <StandInHost.h>
#include <xsi_application.h>
#include <xsi_matrix4f.h>
#include <xsi_shaderdef.h>
#include <xsi_shaderparamdefcontainer.h>
#include <xsi_shaderparamdefoptions.h>
#include <xsi_value.h>

#include "XsiPrinters.h"

using namespace XSI;

TEST(StandInValue, EqualOnlyForTheSameKindAndValue)
{
    MATH::CMatrix4f identity;
    identity.SetIdentity();
    struct Case
    {
        CValue a;
        CValue b;
    };
    const Case differing[] = {
        {CValue(0), CValue(0.0)},       {CValue(0), CValue(0.0f)},   {CValue(0.0), CValue(0.0f)},
        {CValue(0), CValue(false)},     {CValue(0), CValue("")},     {CValue(1), CValue(2)},
        {CValue(0.001), CValue(0.001f)}, {CValue(identity), CValue(MATH::CMatrix4f())},
        {CValue(), CValue(0)},          {CValue(""), CValue(L"")},
    };
    for (const Case& c : differing)
    {
        EXPECT_NE(c.a, c.b);
        EXPECT_EQ(c.a, c.a);
    }
    EXPECT_EQ(CValue("c:\\"), CValue("c:\\"));
}

TEST(StandInOptions, ParameterKeepsTheOptionsItWasAddedWith)
{
    const CRef definitionRef = StandIn::newShaderDef();
    ShaderDef definition(definitionRef);
    ShaderParamDefContainer inputs = definition.GetInputParamDefs();
    // Options made from a reference to another kind of object are refused.
    EXPECT_FALSE(ShaderParamDefOptions(StandIn::newShaderDef()).IsValid());

    const Application application;
    const CRef created = application.GetFactory().CreateShaderParamDefOptions();
    ShaderParamDefOptions first(created);
    ShaderParamDefOptions second(created);
    first.SetLongName(L"Before");
    second.SetTexturable(true); // the same options through a second wrapper
    inputs.AddParamDef(L"a", siShaderDataTypeScalar, first);
    first.SetLongName(L"After");

    const StandIn::ShaderDefRecord record = StandIn::shaderDefRecord(definitionRef);
    ASSERT_EQ(record.inputs.size(), 1u);
    EXPECT_EQ(record.inputs[0].options.longName, CString(L"Before"));
    EXPECT_EQ(record.inputs[0].options.texturable, true);
    EXPECT_EQ(record.inputs[0].options.inspectable, std::nullopt);
}

TEST(StandInMatrixDeathTest, AnIndexOutsideTheMatrixAbortsNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MATH::CMatrix4f identity;
    identity.SetIdentity();
    EXPECT_EQ(identity.GetValue(3, 3), 1.0f);
    EXPECT_DEATH(static_cast<void>(identity.GetValue(4, 0)), "CMatrix4f: index 4 out of range for length 4\n");
    EXPECT_DEATH(static_cast<void>(identity.GetValue(0, -1)), "CMatrix4f: index -1 out of range for length 4\n");
}
