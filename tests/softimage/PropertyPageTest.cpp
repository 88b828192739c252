/*
 * Checks what the plug-in's Define callback does to a shader definition: the sequence of layout
 * calls, the inputs the page shows, and the full order of calls up to the renderer binding. The
 * expected page is one table, expectedLayout, built with small helpers and used by both the first
 * and the last test. Each test runs Define afresh through the fixture and compares the record it
 * gets back.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <xsi_decl.h>

#include "PluginFixture.h"

using namespace XSI;
using StandIn::LayoutCall;
using StandIn::ShaderDefRecord;

namespace
{
LayoutCall tab(const wchar_t* label)
{
    LayoutCall call;
    call.op = LayoutCall::Op::addTab;
    call.text = label;
    return call;
}

// Every group on the page is expected with a border and a width of 0.
LayoutCall group(const wchar_t* label)
{
    LayoutCall call;
    call.op = LayoutCall::Op::addGroup;
    call.text = label;
    call.border = true;
    call.width = 0;
    return call;
}

// The label is expected to be empty for every item. Only outputFolder passes a control type; the
// rest expect an empty one.
LayoutCall item(const wchar_t* name, const wchar_t* controlType = L"")
{
    LayoutCall call;
    call.op = LayoutCall::Op::addItem;
    call.text = name;
    call.label = L"";
    call.controlType = controlType;
    return call;
}

LayoutCall endGroup()
{
    LayoutCall call;
    call.op = LayoutCall::Op::endGroup;
    return call;
}

// Order matters, since the table is compared index by index. Each group is closed before the next
// group or tab starts, while tabs have no closing call of their own.
const std::vector<LayoutCall> expectedLayout = {
    tab(L"Ocean Parameters"),
    group(L"Ocean Parameters"),
    item(L"resolution"), item(L"oceanScale"), item(L"oceanDepth"), item(L"surfaceTension"), item(L"seed"),
    item(L"time"), item(L"repeatTime"), item(L"use_uv_input"),
    endGroup(),
    group(L"Wave Parameters"),
    item(L"waveHeight"), item(L"velocity"), item(L"waveSpeed"), item(L"chopAmount"), item(L"cutoff"),
    endGroup(),
    group(L"Wind Parameters"),
    item(L"windDir"), item(L"damp"), item(L"windAlign"),
    endGroup(),
    group(L"Misc"),
    item(L"fade"), item(L"transform"),
    endGroup(),
    tab(L"Foam Parameters"),
    item(L"rawOutput"),
    group(L"Non raw options"),
    item(L"invertFoam"), item(L"gamma"), item(L"brightness"), item(L"fmin"), item(L"fmax"),
    endGroup(),
    tab(L"File Output"),
    item(L"writeFile"),
    group(L"File Name"),
    item(L"outputFolder", siControlFolder), item(L"postfix"), item(L"currentFrame"),
    endGroup(),
};

size_t countOf(const std::vector<LayoutCall>& calls, LayoutCall::Op op)
{
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [op](const LayoutCall& call) { return call.op == op; }));
}
} // namespace

TEST_F(ShaderDefinitionPlugin, PageIsLaidOutInTheExpectedCallSequence)
{
    const ShaderDefRecord definition = defineOnce();
    // Stops the test on a length mismatch, because the loop below indexes both vectors up to the
    // expected size.
    ASSERT_EQ(definition.layout.size(), expectedLayout.size());
    for (size_t i = 0; i < expectedLayout.size(); ++i)
        EXPECT_EQ(definition.layout[i], expectedLayout[i]) << "layout call " << i;

    // These literal totals also guard the table itself: 3 tabs, 6 groups, 6 group ends and 28
    // items make its 43 entries.
    EXPECT_EQ(countOf(definition.layout, LayoutCall::Op::addTab), 3u);
    EXPECT_EQ(countOf(definition.layout, LayoutCall::Op::addGroup), 6u);
    EXPECT_EQ(countOf(definition.layout, LayoutCall::Op::endGroup), 6u);
    EXPECT_EQ(countOf(definition.layout, LayoutCall::Op::addItem), 28u);
}

TEST_F(ShaderDefinitionPlugin, PageNamesOnlyInputsAndLeavesThreeParametersOff)
{
    const ShaderDefRecord definition = defineOnce();
    std::vector<std::string> inputNames;
    for (const StandIn::ParamRecord& param : definition.inputs)
        inputNames.push_back(param.name.GetAsciiString());
    std::vector<std::string> itemNames;
    for (const LayoutCall& call : definition.layout)
        if (call.op == LayoutCall::Op::addItem)
            itemNames.push_back(call.text.GetAsciiString());

    for (const std::string& name : itemNames)
        EXPECT_NE(std::find(inputNames.begin(), inputNames.end(), name), inputNames.end()) << name;
    for (const char* offPage : {"out", "uv_coords", "layerOcean"})
        EXPECT_EQ(std::find(itemNames.begin(), itemNames.end(), offPage), itemNames.end()) << offPage;
    // adjacent_find compares neighbours only, so the names are sorted to bring duplicates
    // together. The page order is lost here, which is fine as nothing after this needs it.
    std::sort(itemNames.begin(), itemNames.end());
    EXPECT_EQ(std::adjacent_find(itemNames.begin(), itemNames.end()), itemNames.end()) << "an input is shown twice";
}

TEST_F(ShaderDefinitionPlugin, DefineCallsComeInOrderWithTheRendererBindingLast)
{
    const ShaderDefRecord definition = defineOnce();

    std::vector<std::string> expected = {"AddShaderFamily", "GetInputParamDefs", "GetOutputParamDefs"};
    // One AddParamDef per parameter: the 30 inputs and 1 output that HostSequenceFromLoadToUnload
    // also counts. Adding a parameter means changing both tests.
    expected.insert(expected.end(), 31, "AddParamDef");
    expected.push_back("GetPPGLayout");
    // Indexed by the numeric value of LayoutCall::Op, so the names must stay in the order of that
    // enum's values, starting at zero.
    const char* const layoutNames[] = {"AddTab", "AddGroup", "AddItem", "EndGroup"};
    for (const LayoutCall& call : expectedLayout)
        expected.push_back(layoutNames[static_cast<int>(call.op)]);
    expected.insert(expected.end(), {"AddRendererDef", "PutSymbolName", "PutCodePath"});
    EXPECT_EQ(definition.calls, expected);

    // The entries below are read by index, so the test must stop here if there is no renderer.
    ASSERT_EQ(definition.renderers.size(), 1u);
    EXPECT_EQ(definition.renderers[0].renderer, CString(L"Mental Ray"));
    EXPECT_EQ(definition.renderers[0].symbolName, CString(L"KelvaneDataShader"));
    EXPECT_EQ(definition.renderers[0].codePath, CString(L"KelvaneDataShader"));
}
