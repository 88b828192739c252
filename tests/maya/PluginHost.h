#pragma once
// The test host: loads the built plug-in with dlopen and drives it through
// the stand-in layer as Maya would, plus small meshes and a reference engine.

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "GridMesh.h"
#include "OceanCore.h"
#include "mayastandin/Host.h"

inline void PrintTo(const MStatus& status, std::ostream* out)
{
    *out << "MStatus " << status.statusCode() << " (" << status.errorString().asChar() << ")";
}

namespace mayastandin
{
inline void PrintTo(const Message& message, std::ostream* out)
{
    *out << (message.kind == MessageKind::info ? "info: " : "error: ") << message.text;
}
} // namespace mayastandin

namespace kelvanetest
{

using EntryPoint = MStatus (*)(MObject);

/// The plug-in library, loaded for the fixture's life and unloaded after.
class LoadedPlugin
{
public:
    LoadedPlugin() : handle(dlopen(KELVANE_DEFORMER_MODULE, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle)
        {
            initialize = reinterpret_cast<EntryPoint>(dlsym(handle, mayastandin::initializePluginSymbol));
            uninitialize = reinterpret_cast<EntryPoint>(dlsym(handle, mayastandin::uninitializePluginSymbol));
            apiVersion = static_cast<const char*>(dlsym(handle, "MApiVersion"));
        }
    }
    ~LoadedPlugin() { unload(); }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool loaded() const { return handle && initialize && uninitialize && apiVersion; }
    static std::string loadError()
    {
        const char* text = dlerror();
        return text ? text : "";
    }
    int unload()
    {
        int result = 0;
        if (handle)
            result = dlclose(handle);
        handle = nullptr;
        return result;
    }

    void* handle;
    EntryPoint initialize = nullptr;
    EntryPoint uninitialize = nullptr;
    const char* apiVersion = nullptr;
    MObject pluginObject = mayastandin::createPluginObject(KELVANE_DEFORMER_MODULE);
};

/// A node made by the host and deleted when the handle goes.
class Node
{
public:
    Node() : object(mayastandin::createNode("KelvaneDeformer")) {}
    ~Node() { release(); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    void release()
    {
        if (!object.isNull())
            mayastandin::deleteNode(object);
    }
    operator const MObject&() const { return object; }

    MObject object;
};

/// Loads and registers the plug-in; deletes nodes, deregisters and unloads at the end.
class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.loaded()) << LoadedPlugin::loadError();
        ASSERT_EQ(plugin.initialize(plugin.pluginObject), MStatus::kSuccess);
        mayastandin::clearMessages();
    }
    void TearDown() override
    {
        nodes.clear();
        if (plugin.loaded())
        {
            EXPECT_EQ(plugin.uninitialize(plugin.pluginObject), MStatus::kSuccess);
        }
        EXPECT_EQ(plugin.unload(), 0);
    }

    /// A new node, kept until the end of the test.
    Node& makeNode()
    {
        nodes.push_back(std::make_unique<Node>());
        return *nodes.back();
    }

    LoadedPlugin plugin;
    std::vector<std::unique_ptr<Node>> nodes;
};

/// The node's inputs as the engine receives them; defaults are those of a fresh node except Resolution.
struct OceanSettings
{
    int resolution = 0;
    int seed = 1;
    float oceanSize = 100.0f;
    float oceanDepth = 10000.0f;
    float surfaceTension = 0.0f;
    float waveSize = 4.0f;
    float waveSmooth = 0.0f;
    float waveDirection = 45.0f;
    int waveAlign = 1;
    float waveReflection = 0.0f;
    float waveSpeed = 1.0f;
    float waveHeight = 2.0f;
    float waveChop = 2.0f;
    float time = 0.0f;
    float repeatTime = 1000.0f;
    bool doFoam = false;
};

/// Samples of channels 0 to 7 at every UV of a set, from an engine of the test's own.
struct OceanSamples
{
    bool displaced = false;
    std::vector<std::array<float, 8>> channels;
};

/// Updates a reference engine with the settings and samples it at the UVs. Call it while no
/// node lives: the engine copy inside the plug-in and this one count their FFT plans apart.
inline OceanSamples referenceSamples(const OceanSettings& s, const mayastandin::Mesh::UVSet& uvs)
{
    OceanSamples result;
    auto ocean = std::make_unique<OceanCore>();
    ocean->update(s.resolution, s.seed, s.oceanSize, s.oceanDepth, s.surfaceTension, s.waveSize, s.waveSmooth,
                  s.waveDirection, s.waveAlign, s.waveReflection, s.waveSpeed, s.waveHeight, s.waveChop, s.time,
                  s.repeatTime, s.doFoam, false);
    result.displaced = ocean->hasDisplacement();
    const int channels = s.doFoam ? 8 : (result.displaced ? 3 : 1);
    for (size_t i = 0; i < uvs.u.size(); ++i)
    {
        std::array<float, 8> values{};
        for (int c = 0; c < channels; ++c)
            values[c] = ocean->sample(uvs.u[i], uvs.v[i], c);
        result.channels.push_back(values);
    }
    return result;
}

/// Gives a node the settings (Resolution and the rest), as connections would; time only when asked.
inline void applySettings(const MObject& node, const OceanSettings& s, bool connectTime = true)
{
    using mayastandin::setNumber;
    setNumber(node, "Resolution", s.resolution);
    setNumber(node, "Seed", s.seed);
    setNumber(node, "oceanSize", s.oceanSize);
    setNumber(node, "oceanDepth", s.oceanDepth);
    setNumber(node, "surfaceTension", s.surfaceTension);
    setNumber(node, "waveSize", s.waveSize);
    setNumber(node, "waveSmooth", s.waveSmooth);
    setNumber(node, "waveDirection", s.waveDirection);
    setNumber(node, "waveAlign", s.waveAlign);
    setNumber(node, "waveReflection", s.waveReflection);
    setNumber(node, "waveSpeed", s.waveSpeed);
    setNumber(node, "waveHeight", s.waveHeight);
    setNumber(node, "waveChop", s.waveChop);
    setNumber(node, "repeatTime", s.repeatTime);
    setNumber(node, "doFoam", s.doFoam ? 1.0 : 0.0);
    if (connectTime)
        mayastandin::setTime(node, "time", s.time);
}

/// Messages of one kind and text.
inline int countMessages(mayastandin::MessageKind kind, const std::string& text)
{
    int count = 0;
    for (const mayastandin::Message& message : mayastandin::messages())
        count += message.kind == kind && message.text == text;
    return count;
}

} // namespace kelvanetest
