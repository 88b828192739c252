#pragma once
// The host side of the stand-in layer: what Maya itself would do to a plug-in
// (load it, make and delete nodes, set attributes, put geometry on inputs, ask
// for plugs) and what it keeps (node types, attributes, messages), for test
// hosts and benchmarks. Plug-in sources never include this header.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <maya/MColor.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

namespace mayastandin
{

/// A polygonal mesh as the host stores it. Face-vertex k is position k of
/// polygonConnects; colour indices below 0 mean no colour assigned.
struct KMAYA_API Mesh
{
    struct UVSet
    {
        std::string name;
        std::vector<float> u;
        std::vector<float> v;
    };
    struct ColorSet
    {
        std::string name;
        std::vector<MColor> colors;
        std::vector<int> faceVertexColorIndex; ///< one per face-vertex
    };

    std::vector<std::array<double, 3>> points;
    std::vector<int> polygonCounts;
    std::vector<int> polygonConnects;
    std::vector<UVSet> uvSets;
    std::vector<ColorSet> colorSets;
    std::string currentColorSet; ///< empty: the first colour set is current

    int faceVertexCount() const { return static_cast<int>(polygonConnects.size()); }
    const ColorSet* colorSet(const std::string& name) const;
    /// The colour face-vertex k shows in a set; none when its index is unassigned or out of range.
    std::optional<MColor> faceVertexColor(const std::string& setName, int faceVertex) const;
};

enum class AttributeKind
{
    numeric,
    unit,
    typed,
    matrix,
    compound,
    geometry,
};

/// What the host keeps of one attribute.
struct AttributeInfo
{
    std::string longName;
    std::string shortName;
    AttributeKind kind = AttributeKind::numeric;
    int dataType = 0; ///< the create call's type enumerator
    bool array = false;
    double defaultNumber = 0.0;
    std::optional<std::string> defaultText; ///< typed attributes with string default data
    bool keyable = false;
    bool writable = true;
    bool storable = true;
    bool hidden = false;
    bool connectable = true;
    std::optional<double> min, max, softMin, softMax;
    std::vector<std::string> settingCalls; ///< flag and limit setters in call order, e.g. "setSoftMin(1)"
};

/// What the host keeps of one registered node type.
struct NodeTypeInfo
{
    std::string name;
    unsigned int id = 0;
    int kind = 0;
    bool hasClassification = false;
    std::string vendor;
    std::string version;
    std::vector<AttributeInfo> attributes; ///< the type's own, in addition order
    std::vector<std::string> registrationEvents; ///< "add NAME" and "affects NAME AFFECTED", in call order
};

enum class MessageKind
{
    info,
    error,
};

struct Message
{
    MessageKind kind;
    std::string text;
    bool operator==(const Message& other) const { return kind == other.kind && text == other.text; }
};

/// The names under which the host finds a plug-in's entry points: C++ names, as
/// the host API's plug-in header declares the functions.
inline constexpr const char* initializePluginSymbol = "_Z16initializePlugin7MObject";
inline constexpr const char* uninitializePluginSymbol = "_Z18uninitializePlugin7MObject";

/// A status carrying the host's own error text (what errorString returns).
KMAYA_API MStatus statusWithText(MStatus::MStatusCode code, const std::string& text);

/// The object the host hands to a plug-in's entry points.
KMAYA_API MObject createPluginObject(const std::string& path);
/// Vendor, version and required API of every MFnPlugin made on the object, in order.
KMAYA_API std::vector<std::array<std::string, 3>> pluginFunctionSets(const MObject& plugin);

/// The next registerNode (deregisterNode) fails with this status and changes nothing.
KMAYA_API void failNextRegistration(const MStatus& status);
KMAYA_API void failNextDeregistration(const MStatus& status);
/// Every createColorSetDataMesh fails with this status until cleared with nullopt.
KMAYA_API void failColorSetCreation(std::optional<MStatus> status);
/// With true, getFaceVertexColorIndex gives an unassigned face-vertex's stored index (below 0) with success, as a
/// host may; with false (the start) it fails and leaves the out-parameter alone.
KMAYA_API void reportUnassignedColorIndices(bool report);

KMAYA_API std::vector<std::string> nodeTypeNames();
KMAYA_API std::optional<NodeTypeInfo> nodeType(const std::string& name);

/// Makes a node through the type's creator and calls its postConstructor.
KMAYA_API MObject createNode(const std::string& typeName, MStatus* status = nullptr);
/// Deletes a node through its virtual destructor; the handle becomes null.
KMAYA_API MStatus deleteNode(MObject& node);
KMAYA_API int nodeCount();
KMAYA_API MPxNode* userNode(const MObject& node);
/// The value last given to setDeformationDetails; none before.
KMAYA_API std::optional<unsigned int> deformationDetails(const MObject& node);

/// A mesh data object, as the host hands to MFnMesh; null for an inconsistent mesh.
KMAYA_API MObject createMeshData(const Mesh& mesh);

/// Sets a value as an incoming connection would: no limits applied; makes affected plugs dirty.
KMAYA_API MStatus setNumber(const MObject& node, const std::string& attribute, double value);
KMAYA_API MStatus setText(const MObject& node, const std::string& attribute, const std::string& text);
KMAYA_API MStatus setMatrix(const MObject& node, const std::string& attribute, const MMatrix& matrix);
KMAYA_API MStatus setTime(const MObject& node, const std::string& attribute, double seconds);
/// Puts a mesh on element index of the deformer's input; fails on an inconsistent mesh.
KMAYA_API MStatus setInputMesh(const MObject& node, unsigned int index, const Mesh& mesh);

KMAYA_API std::optional<double> number(const MObject& node, const std::string& attribute);
KMAYA_API std::optional<std::string> text(const MObject& node, const std::string& attribute);

/// Asks the node to compute a plug (an element when index is given) and returns its status.
KMAYA_API MStatus evaluate(const MObject& node, const std::string& attribute, std::optional<unsigned int> index = {});
KMAYA_API bool isClean(const MObject& node, const std::string& attribute, std::optional<unsigned int> index = {});
/// The mesh held by element index of an array geometry attribute.
KMAYA_API std::optional<Mesh> outputMesh(const MObject& node, unsigned int index,
                                         const std::string& attribute = "outputGeometry");

/// Messages shown through MGlobal, in order.
KMAYA_API std::vector<Message> messages();
KMAYA_API void clearMessages();

} // namespace mayastandin
