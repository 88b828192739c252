#pragma once
// Inner working of the stand-in host: the entities behind MObject and the
// process-wide registry, guarded by one mutex.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnPlugin.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MString.h>

#include "mayastandin/Host.h"

namespace mayastandin
{

struct Entity : std::enable_shared_from_this<Entity>
{
    virtual ~Entity() = default;
};

struct Attribute : Entity
{
    AttributeInfo info;
    const Attribute* parent = nullptr;
    std::vector<const Attribute*> children;
};

struct StringData : Entity
{
    MString text;
};

struct MeshData : Entity
{
    explicit MeshData(Mesh mesh);
    const Mesh::ColorSet* findColorSet(const MString* name) const;
    Mesh::ColorSet* findColorSet(const MString* name);

    Mesh mesh;
    std::vector<int> polygonOffsets; // first face-vertex of each polygon
};

struct PluginObject : Entity
{
    std::string path;
    std::vector<std::array<std::string, 3>> functionSets;
};

/// A number as each of the data handle's readers gives it, kept side by side so
/// that the readers can return references as the host's do.
struct Numbers
{
    double asDouble = 0.0;
    float asFloat = 0.0f;
    int asInt = 0;
    bool asBool = false;

    /// Stores number: floats beyond the float range become infinities; ints are
    /// truncated and clamped to the int range, NaN giving 0.
    void set(double number);
};

/// One attribute value; array elements and compound children nest.
struct Value
{
    Numbers numbers;
    MString text;
    MMatrix matrix;
    MObject data;
    std::map<unsigned int, Value> elements;
    std::map<const Attribute*, Value> children;
};

struct NodeType
{
    NodeTypeInfo info;
    MCreatorFunction creator = nullptr;
    std::vector<std::shared_ptr<Attribute>> attributes; // inherited first, then own
    size_t inherited = 0;
    std::multimap<const Attribute*, const Attribute*> affects;
    int liveNodes = 0;

    const Attribute* find(const std::string& name) const;
    bool owns(const Attribute* attribute) const;
};

struct Node : Entity
{
    NodeType* type = nullptr;
    std::unique_ptr<MPxNode> user;
    std::map<const Attribute*, Value> values;
    std::set<std::pair<const Attribute*, long long>> clean;
    std::optional<unsigned int> deformationDetails;
};

struct HostState
{
    std::recursive_mutex mutex;
    std::map<unsigned int, std::unique_ptr<NodeType>> types;
    NodeType* registering = nullptr;
    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<Message> messages;
    std::optional<MStatus> failRegistration;
    std::optional<MStatus> failDeregistration;
    std::optional<MStatus> failColorSet;
    // Read by the face-vertex lookups of many threads at once, without the mutex.
    std::atomic<bool> reportUnassignedColorIndices{false};
};

HostState& host();

/// Reaches the private parts of the API classes.
struct Access
{
    static Entity* entity(const MObject& object) { return object.entity.get(); }
    static MObject object(std::shared_ptr<Entity> entity) { return MObject(std::move(entity)); }
    template <typename T>
    static T* as(const MObject& object)
    {
        return dynamic_cast<T*>(object.entity.get());
    }
    static void bind(MPxNode& user, Node* node) { user.self = node; }
    static Node* node(const MPxNode& user) { return static_cast<Node*>(user.self); }
    static MDataBlock block(Node* node) { return MDataBlock(node); }
    static Node* node(const MDataBlock& block) { return static_cast<Node*>(block.node); }
    static const Attribute* attribute(const MPlug& plug) { return as<Attribute>(plug.attr); }
    static std::optional<unsigned int> index(const MPlug& plug)
    {
        return plug.hasIndex ? std::optional<unsigned int>(plug.index) : std::nullopt;
    }
    static MDataHandle handle(Value* value, const Attribute* attribute)
    {
        MDataHandle handle;
        handle.value = value;
        handle.attribute = attribute;
        return handle;
    }
    static Value* value(const MDataHandle& handle) { return handle.value; }
    static const Attribute* attribute(const MDataHandle& handle) { return handle.attribute; }
    static MString& text(MStatus& status) { return status.text; }
};

/// Gives result, and through status (when asked for) success or the failure code.
template <typename T>
T reported(MStatus* status, MStatus::MStatusCode failure, bool ok, T result)
{
    if (status)
        *status = ok ? MStatus::kSuccess : failure;
    return result;
}

/// A new attribute entity wrapped in an object.
MObject makeAttribute(AttributeInfo info);
/// Deep copy: data objects are duplicated, not shared.
Value copyValue(const Value& source);
/// Status with the host's own text.
MStatus failure(MStatus::MStatusCode code, const char* text);

} // namespace mayastandin
