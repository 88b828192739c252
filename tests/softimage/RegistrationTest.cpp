#include <set>
#include <string>
#include <vector>

#include <xsi_pluginregistrar.h>

#include "ExportedSymbols.h"
#include "PluginFixture.h"

using namespace XSI;
using XSI::StandIn::AttributeRecord;

TEST_F(ShaderDefinitionPlugin, LoadRegistersOneShaderWithAuthorNameAndVersion)
{
    const StandIn::RegistrarRecord record = host.registration();
    EXPECT_EQ(record.author, CString(L"Morvenith"));
    EXPECT_EQ(record.name, CString(L"KelvaneDataShader"));
    EXPECT_EQ(record.major, 1);
    EXPECT_EQ(record.minor, 0);
    ASSERT_EQ(record.shaders.size(), 1u);
    EXPECT_EQ(record.shaders[0].name, CString(L"KelvaneDataShader"));
    EXPECT_EQ(record.shaders[0].major, 1u);
    EXPECT_EQ(record.shaders[0].minor, 0u);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"PutAuthor", "PutName", "PutVersion", "RegisterShader"}));
    // The fixture clears the log before loading, so an empty log here means that loading itself
    // logged nothing.
    EXPECT_TRUE(StandIn::loggedMessages().empty());
}

// Reads the module file without the fixture or a loaded plug-in. The sets must be equal, so an
// additional export fails just as a missing one does. Names are compared as stored in the symbol
// table, so an entry point with C++ linkage would appear mangled and not match.
TEST(ShaderDefinitionModule, ExportsOnlyItsEntryPoints)
{
    EXPECT_EQ(kelvanetest::exportedSymbols(KELVANE_SHADER_DEFINITION_MODULE),
              (std::set<std::string>{"XSILoadPlugin", "XSIUnloadPlugin",
                                     "KelvaneDataShader_KelvaneDataShader_1_0_Define",
                                     "KelvaneDataShader_KelvaneDataShader_1_0_DefineInfo"}));
}

TEST_F(ShaderDefinitionPlugin, CallbacksAreExportedUnderTheNamesBuiltFromTheRegistration)
{
    EXPECT_EQ(host.callbackName("Define"), "KelvaneDataShader_KelvaneDataShader_1_0_Define");
    EXPECT_EQ(host.callbackName("DefineInfo"), "KelvaneDataShader_KelvaneDataShader_1_0_DefineInfo");
    // Looked up by literal name rather than through callbackName, so the export is checked
    // independently of how the host builds names.
    EXPECT_NE(host.symbol("KelvaneDataShader_KelvaneDataShader_1_0_Define"), nullptr);
    EXPECT_NE(host.symbol("KelvaneDataShader_KelvaneDataShader_1_0_DefineInfo"), nullptr);
}

TEST_F(ShaderDefinitionPlugin, UnloadLogsOneVerboseNoticeWithTheRegistrarsName)
{
    // The notice must follow the name the registrar holds, not a fixed text.
    struct Case
    {
        const wchar_t* rename; // null keeps the name given by XSILoadPlugin
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "KelvaneDataShader has been unloaded."},
        {L"Renamed", "Renamed has been unloaded."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Loading again gives each case a fresh registrar, so a rename in one case cannot carry
        // over to the next.
        ASSERT_EQ(host.loadPlugin().GetCode(), CStatus::OK);
        // The temporary wrapper refers to the same registrar that unloadPlugin passes on, so the
        // plug-in sees the new name.
        if (c.rename != nullptr)
            PluginRegistrar(host.registrar()).PutName(c.rename);
        // Cleared after the load and the rename, so that the single record expected below can only
        // come from unloading.
        StandIn::clearLog();

        EXPECT_EQ(host.unloadPlugin().GetCode(), CStatus::OK);

        const std::vector<StandIn::LogRecord> log = StandIn::loggedMessages();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].message, CString(c.message));
        EXPECT_EQ(static_cast<int>(log[0].severity), 16);
        // The registrar's last recorded call being GetName shows that the plug-in asked for the
        // name while unloading.
        EXPECT_EQ(host.registration().calls.back(), "GetName");
    }
}

TEST_F(ShaderDefinitionPlugin, DefineInfoPutsCategoryAndDisplayNameAsNarrowStrings)
{
    CRef context = StandIn::newContext();
    EXPECT_EQ(host.defineInfo(context).GetCode(), CStatus::OK);

    const std::vector<AttributeRecord> expected = {
        {L"Category", CValue("KelvaneDataShader")},
        {L"DisplayName", CValue("KelvaneDataShader")},
    };
    const std::vector<AttributeRecord> puts = StandIn::contextRecord(context).puts;
    ASSERT_EQ(puts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(puts[i].name, expected[i].name);
        EXPECT_EQ(puts[i].value, expected[i].value);
    }
}

TEST_F(ShaderDefinitionPlugin, HostSequenceFromLoadToUnload)
{
    // As the host drives it: load (the fixture), DefineInfo and Define on fresh
    // contexts, then unload; only the unload notice is logged.
    CRef info = StandIn::newContext();
    EXPECT_EQ(host.defineInfo(info).GetCode(), CStatus::OK);
    const StandIn::ShaderDefRecord definition = defineOnce();
    EXPECT_EQ(definition.inputs.size(), 30u);
    EXPECT_EQ(definition.outputs.size(), 1u);
    EXPECT_EQ(host.unloadPlugin().GetCode(), CStatus::OK);
    const std::vector<StandIn::LogRecord> log = StandIn::loggedMessages();
    // The log was last cleared before loading, so a message from the load, DefineInfo or Define
    // would raise this count above one.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, CString("KelvaneDataShader has been unloaded."));
}
