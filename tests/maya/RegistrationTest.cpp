// Loading, registration and deregistration of the plug-in, its exports, and
// the life of the nodes its creator makes.

#include <cstring>
#include <set>

#include <maya/MPxNode.h>

#include "ExportedSymbols.h"
#include "PluginHost.h"

using namespace kelvanetest;
using mayastandin::MessageKind;

/// Each test with the plug-in loaded and registered.
class MayaNodes : public PluginTest
{
};

// Compares the whole set of exported names, so a symbol that leaks out fails the test just as a
// missing one does.
TEST(MayaRegistration, ExportsOnlyTheEntryPointsAndTheApiVersion)
{
    EXPECT_EQ(exportedSymbols(KELVANE_DEFORMER_MODULE),
              (std::set<std::string>{"MApiVersion", mayastandin::initializePluginSymbol,
                                     mayastandin::uninitializePluginSymbol}));

    // loaded() is true only if dlsym found all three symbols, so the version pointer can be read
    // after the assertion.
    LoadedPlugin plugin;
    ASSERT_TRUE(plugin.loaded()) << LoadedPlugin::loadError();
    // The export is the characters themselves, terminator included.
    EXPECT_EQ(std::memcmp(plugin.apiVersion, "201400", 7), 0);
}

// Follows one full cycle on a plug-in of its own, without the fixture, so that the registry can be
// examined before, during and after registration.
TEST(MayaRegistration, RegistersOneDeformerTypeAndRemovesIt)
{
    LoadedPlugin plugin;
    ASSERT_TRUE(plugin.loaded()) << LoadedPlugin::loadError();
    // A type left behind by an earlier test would spoil the exact lists below.
    ASSERT_TRUE(mayastandin::nodeTypeNames().empty());
    mayastandin::clearMessages();

    ASSERT_EQ(plugin.initialize(plugin.pluginObject), MStatus::kSuccess);
    EXPECT_EQ(mayastandin::nodeTypeNames(), std::vector<std::string>{"KelvaneDeformer"});
    const std::optional<mayastandin::NodeTypeInfo> type = mayastandin::nodeType("KelvaneDeformer");
    ASSERT_TRUE(type);
    EXPECT_EQ(type->id, 0x20B6EF34u);
    EXPECT_EQ(type->kind, MPxNode::kDeformerNode);
    // The bare number pins the value behind the enumerator as well.
    EXPECT_EQ(type->kind, 2);
    EXPECT_FALSE(type->hasClassification);
    EXPECT_EQ(type->vendor, "Morvenith");
    EXPECT_EQ(type->version, "2.6");
    EXPECT_EQ(type->attributes.size(), 22u);

    ASSERT_EQ(plugin.uninitialize(plugin.pluginObject), MStatus::kSuccess);
    EXPECT_TRUE(mayastandin::nodeTypeNames().empty());
    // One entry for each call, in order: initialize names its vendor and version, while
    // uninitialize leaves them at the function set's defaults.
    const std::vector<std::array<std::string, 3>> functionSets = {{"Morvenith", "2.6", "Any"},
                                                                  {"Unknown", "Unknown", "Any"}};
    EXPECT_EQ(mayastandin::pluginFunctionSets(plugin.pluginObject), functionSets);
    EXPECT_TRUE(mayastandin::messages().empty());
    // unload returns the result of dlclose, zero on success, and clears the handle, so the
    // destructor doesn't close the library again.
    EXPECT_EQ(plugin.unload(), 0);
}

// A status from the host must come back with both its code and its text, from registration and
// deregistration alike, and the plug-in must add no message of its own.
TEST(MayaRegistration, HostStatusesPassThroughUnchanged)
{
    // The last entry shares its code with the first but has its own text, so a status rebuilt from
    // the code alone would be noticed.
    const MStatus failures[] = {MStatus(MStatus::kFailure), MStatus(MStatus::kInvalidParameter),
                                MStatus(MStatus::kNotFound),
                                mayastandin::statusWithText(MStatus::kFailure, "type id already in use")};
    for (const MStatus& failure : failures)
    {
        SCOPED_TRACE(failure.errorString().asChar());
        LoadedPlugin plugin;
        ASSERT_TRUE(plugin.loaded()) << LoadedPlugin::loadError();
        mayastandin::clearMessages();

        // The failure applies to one registration only, which is why the second initialize below
        // succeeds on the same plug-in.
        mayastandin::failNextRegistration(failure);
        const MStatus registered = plugin.initialize(plugin.pluginObject);
        EXPECT_EQ(registered.statusCode(), failure.statusCode());
        EXPECT_EQ(registered.errorString(), failure.errorString());
        EXPECT_TRUE(mayastandin::nodeTypeNames().empty());

        ASSERT_EQ(plugin.initialize(plugin.pluginObject), MStatus::kSuccess);
        mayastandin::failNextDeregistration(failure);
        const MStatus deregistered = plugin.uninitialize(plugin.pluginObject);
        EXPECT_EQ(deregistered.statusCode(), failure.statusCode());
        EXPECT_EQ(deregistered.errorString(), failure.errorString());
        // After a refused deregistration the type is still registered. The last call of the loop
        // removes it, before the library is unloaded and the next round registers it again.
        EXPECT_EQ(mayastandin::nodeTypeNames().size(), 1u);
        EXPECT_TRUE(mayastandin::messages().empty());

        EXPECT_EQ(plugin.uninitialize(plugin.pluginObject), MStatus::kSuccess);
    }
}

// The second round shows that nothing left over from the first stops the plug-in from loading or
// registering.
TEST(MayaRegistration, LoadsAgainAfterUnloading)
{
    for (int round = 0; round < 2; ++round)
    {
        LoadedPlugin plugin;
        ASSERT_TRUE(plugin.loaded()) << LoadedPlugin::loadError();
        ASSERT_EQ(plugin.initialize(plugin.pluginObject), MStatus::kSuccess);
        {
            // The inner block deletes the node before uninitialize, which fails while a node of
            // the type lives.
            Node node;
            EXPECT_EQ(mayastandin::nodeCount(), 1);
        }
        EXPECT_EQ(plugin.uninitialize(plugin.pluginObject), MStatus::kSuccess);
        EXPECT_EQ(plugin.unload(), 0);
    }
}

// Creating or deleting a node logs exactly one message. Both the count of that text and the size
// of the whole list are checked, so other messages would show too.
TEST_F(MayaNodes, EachNodeIsDistinctAndAnnouncesItsLifeOnce)
{
    const std::string created = "[Kelvane Maya] Created a new ocean patch";
    const std::string deleted = "[Kelvane Maya] Deleted ocean patch";

    Node& first = makeNode();
    // Counting from zero works because SetUp clears the messages after registration.
    EXPECT_EQ(countMessages(MessageKind::info, created), 1);
    Node& second = makeNode();
    EXPECT_EQ(countMessages(MessageKind::info, created), 2);
    EXPECT_EQ(mayastandin::messages().size(), 2u);

    ASSERT_NE(mayastandin::userNode(first), nullptr);
    EXPECT_NE(mayastandin::userNode(first), mayastandin::userNode(second));
    EXPECT_EQ(mayastandin::deformationDetails(first), 6u);
    EXPECT_EQ(mayastandin::deformationDetails(second), 6u);

    // The host refuses to drop a type whose nodes still live.
    EXPECT_EQ(plugin.uninitialize(plugin.pluginObject), MStatus::kFailure);

    // Drops the creation messages and whatever the refused call logged, so the next check sees the
    // first deletion alone.
    mayastandin::clearMessages();
    first.release();
    EXPECT_EQ(mayastandin::messages(), (std::vector<mayastandin::Message>{{MessageKind::info, deleted}}));
    // The list is not cleared in between, so the count goes on to two.
    second.release();
    EXPECT_EQ(countMessages(MessageKind::info, deleted), 2);
    EXPECT_EQ(mayastandin::messages().size(), 2u);
}
