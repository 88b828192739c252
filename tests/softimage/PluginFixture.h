#pragma once
// Fixture: the built plug-in, opened and registered by the test host, with a
// fresh host log.

#include <gtest/gtest.h>

#include <StandInHost.h>
#include <xsi_value.h>

#include "PluginHost.h"
#include "XsiPrinters.h"

class ShaderDefinitionPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XSI::StandIn::clearLog();
        ASSERT_TRUE(host.opened()) << host.error();
        ASSERT_EQ(host.loadPlugin().GetCode(), XSI::CStatus::OK);
        ASSERT_TRUE(host.hasCallbacks()) << host.error();
    }

    /// Runs Define on a fresh definition in a fresh context and returns what it received.
    XSI::StandIn::ShaderDefRecord defineOnce()
    {
        const XSI::CRef definition = XSI::StandIn::newShaderDef();
        XSI::CRef context = XSI::StandIn::newContext({{L"Definition", XSI::CValue(definition)}});
        EXPECT_EQ(host.define(context).GetCode(), XSI::CStatus::OK);
        return XSI::StandIn::shaderDefRecord(definition);
    }

    PluginHost host{KELVANE_SHADER_DEFINITION_MODULE};
};
