// What the host does to plug-ins and their nodes, for test hosts.

#include <maya/MFnNumericData.h>
#include <maya/MPlug.h>
#include <maya/MPxDeformerNode.h>

#include "HostState.h"

namespace mayastandin
{

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

Node* findNode(const MObject& object)
{
    return Access::as<Node>(object);
}

// The top-level value of every attribute as a new node holds it.
void initialiseValues(Node& node)
{
    for (const auto& attribute : node.type->attributes)
    {
        // Values are keyed by the attribute's address. The node type holds the shared pointers
        // that keep those addresses valid.
        Value& value = node.values[attribute.get()];
        value.numbers.set(attribute->info.defaultNumber);
        if (attribute->info.defaultText)
            value.text = attribute->info.defaultText->c_str();
    }
}

// A change of attribute dirties every plug of the attributes it affects.
void dirtyAffected(Node& node, const Attribute* changed)
{
    // One attribute may affect several others, hence the range. The relation is not followed
    // further: if A affects B and B affects C, a change of A dirties B, and C as well just when A
    // is registered as affecting it.
    auto range = node.type->affects.equal_range(changed);
    for (auto it = range.first; it != range.second; ++it)
    {
        const Attribute* affected = it->second;
        // Clean plugs are stored as attribute and index pairs, so all indices of the affected
        // attribute are removed: with (out, -1), (out, 0) and (out, 3) present, all three go.
        // Taking the iterator from erase keeps the loop valid after a removal.
        for (auto clean = node.clean.begin(); clean != node.clean.end();)
            clean = clean->first == affected ? node.clean.erase(clean) : std::next(clean);
    }
}

// Finds a value that can be addressed by name alone. Children of compounds and array attributes
// are refused because they need an index. The attribute out-parameter is written on success and
// left alone otherwise, and a missing value is created by the lookup.
Value* topValue(const MObject& object, const std::string& name, const Attribute** attribute)
{
    Node* node = findNode(object);
    if (!node)
        return nullptr;
    const Attribute* found = node->type->find(name);
    if (!found || found->parent || found->info.array)
        return nullptr;
    *attribute = found;
    return &node->values[found];
}

template <typename Change>
MStatus setValue(const MObject& object, const std::string& name, AttributeKind kind, Change change)
{
    // The lock spans lookup, change and dirtying, so another thread that takes it cannot see the
    // new value beside an output still marked clean.
    Lock lock(host().mutex);
    const Attribute* attribute = nullptr;
    Value* value = topValue(object, name, &attribute);
    if (!value || attribute->info.kind != kind)
        return MStatus::kInvalidParameter;
    change(*value, *attribute);
    // Dirtying follows a successful change even when the new value equals the old one.
    dirtyAffected(*findNode(object), attribute);
    return MStatus::kSuccess;
}
} // namespace

MObject createPluginObject(const std::string& path)
{
    auto plugin = std::make_shared<PluginObject>();
    plugin->path = path;
    return Access::object(plugin);
}

std::vector<std::array<std::string, 3>> pluginFunctionSets(const MObject& plugin)
{
    Lock lock(host().mutex);
    const PluginObject* object = Access::as<PluginObject>(plugin);
    // The list is copied while the lock is held, so the caller may keep it after later
    // registrations. An object that is not a plug-in gives an empty list.
    return object ? object->functionSets : std::vector<std::array<std::string, 3>>();
}

void failNextRegistration(const MStatus& status)
{
    Lock lock(host().mutex);
    host().failRegistration = status;
}

void failNextDeregistration(const MStatus& status)
{
    Lock lock(host().mutex);
    host().failDeregistration = status;
}

// Unlike a single-use failure, this one stays in force: createColorSetDataMesh reads it without
// clearing it. Pass an empty optional to switch it off.
void failColorSetCreation(std::optional<MStatus> status)
{
    Lock lock(host().mutex);
    host().failColorSet = status;
}

void reportUnassignedColorIndices(bool report)
{
    host().reportUnassignedColorIndices.store(report);
}

std::vector<std::string> nodeTypeNames()
{
    Lock lock(host().mutex);
    std::vector<std::string> names;
    // The map is keyed by type id, so names come in ascending id order, not in alphabetical or
    // registration order.
    for (const auto& [id, type] : host().types)
        names.push_back(type->info.name);
    return names;
}

std::optional<NodeTypeInfo> nodeType(const std::string& name)
{
    Lock lock(host().mutex);
    for (const auto& [id, type] : host().types)
    {
        if (type->info.name != name)
            continue;
        NodeTypeInfo info = type->info;
        // Inherited attributes stand first in the list, so starting at their count leaves the
        // type's own. With 3 inherited out of 5, indices 3 and 4 are reported.
        for (size_t i = type->inherited; i < type->attributes.size(); ++i)
            info.attributes.push_back(type->attributes[i]->info);
        return info;
    }
    return std::nullopt;
}

MObject createNode(const std::string& typeName, MStatus* status)
{
    // The lock covers the lookup and, further down, the registration of the node. It is released
    // in between because creator() and postConstructor() run plug-in code.
    NodeType* type = nullptr;
    {
        Lock lock(host().mutex);
        for (const auto& [id, registered] : host().types)
            if (registered->info.name == typeName)
                type = registered.get();
    }
    if (!type)
    {
        if (status)
            *status = MStatus::kNotFound;
        return MObject();
    }

    // The creator gives the node as the host's base class.
    auto node = std::make_shared<Node>();
    node->type = type;
    // The node takes ownership of what the creator returns; deleteNode destroys it through the
    // same pointer.
    node->user.reset(static_cast<MPxNode*>(type->creator()));
    if (!node->user)
    {
        if (status)
            *status = MStatus::kFailure;
        return MObject();
    }
    // Binding and default values come before postConstructor(), so plug-in code that runs there
    // can already reach its node and read its attributes.
    Access::bind(*node->user, node.get());
    initialiseValues(*node);
    {
        Lock lock(host().mutex);
        // The live count and the node list change under one lock. deleteNode undoes both, though
        // in two separate steps.
        ++type->liveNodes;
        host().nodes.push_back(node);
    }
    node->user->postConstructor();
    if (status)
        *status = MStatus::kSuccess;
    // The host's list and the returned object share the node, so dropping the object does not
    // delete it. Use deleteNode for that.
    return Access::object(node);
}

MStatus deleteNode(MObject& object)
{
    std::shared_ptr<Node> node;
    {
        Lock lock(host().mutex);
        auto& nodes = host().nodes;
        // Nodes are matched by address. A null object, or a node that was deleted before, matches
        // nothing and ends in kNotFound.
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (it->get() == findNode(object))
            {
                // Taking a reference before the erase keeps the node alive. Otherwise the erase
                // could destroy it, plug-in part included, while the lock is held.
                node = *it;
                nodes.erase(it);
                break;
            }
    }
    if (!node)
        return MStatus::kNotFound;
    // The caller's object is cleared here. Other copies still reach the node entity, but its user
    // part is gone, so userNode gives null and evaluate gives kInvalidParameter.
    object = MObject();
    // The node's destructor may show messages; it runs outside the registry lock.
    node->user.reset();
    Lock lock(host().mutex);
    // The count drops after the plug-in's destructor has finished, so the type still counts as in
    // use while that destructor runs.
    --node->type->liveNodes;
    return MStatus::kSuccess;
}

int nodeCount()
{
    Lock lock(host().mutex);
    return static_cast<int>(host().nodes.size());
}

// The pointer stays owned by the node and dangles once deleteNode has run.
MPxNode* userNode(const MObject& object)
{
    Node* node = findNode(object);
    return node ? node->user.get() : nullptr;
}

std::optional<unsigned int> deformationDetails(const MObject& object)
{
    Node* node = findNode(object);
    return node ? node->deformationDetails : std::nullopt;
}

MStatus setNumber(const MObject& node, const std::string& attribute, double number)
{
    // setValue takes the same lock again, which the recursive mutex permits. Holding it here keeps
    // the attribute unchanged between finding its kind and writing the value.
    Lock lock(host().mutex);
    const Attribute* found = nullptr;
    if (!topValue(node, attribute, &found) ||
        (found->info.kind != AttributeKind::numeric && found->info.kind != AttributeKind::unit))
        return MStatus::kInvalidParameter;
    // setValue demands one exact kind, so the kind found is handed back to it; this is how one
    // function serves numeric and unit attributes.
    const AttributeKind kind = found->info.kind;
    return setValue(node, attribute, kind, [&](Value& value, const Attribute& target) {
        // A float attribute holds a float: store what the node will read.
        const bool isFloat =
            target.info.kind == AttributeKind::numeric && target.info.dataType == MFnNumericData::kFloat;
        // For a float attribute 0.1 comes back from asFloat as about 0.10000000149, and the double
        // reading then holds that too. For an int attribute the double reading keeps 2.7 while
        // asInt gives 2.
        Numbers narrowed;
        narrowed.set(number);
        value.numbers.set(isFloat ? static_cast<double>(narrowed.asFloat) : number);
    });
}

MStatus setText(const MObject& node, const std::string& attribute, const std::string& text)
{
    return setValue(node, attribute, AttributeKind::typed,
                    [&](Value& value, const Attribute&) { value.text = text.c_str(); });
}

MStatus setMatrix(const MObject& node, const std::string& attribute, const MMatrix& matrix)
{
    return setValue(node, attribute, AttributeKind::matrix,
                    [&](Value& value, const Attribute&) { value.matrix = matrix; });
}

// The value is taken in seconds, the form MTime holds, with no conversion. The unit type is not
// checked, so an attribute of another unit accepts the number as well.
MStatus setTime(const MObject& node, const std::string& attribute, double seconds)
{
    return setValue(node, attribute, AttributeKind::unit,
                    [&](Value& value, const Attribute&) { value.numbers.set(seconds); });
}

namespace
{
// Checks what the mesh functions later index without checking again. Colour indices themselves are
// not examined: -1 is a valid mark for unassigned, and faceVertexColor tests the range when it
// reads.
bool consistent(const Mesh& mesh)
{
    const int vertices = static_cast<int>(mesh.points.size());
    int faceVertices = 0;
    for (int count : mesh.polygonCounts)
    {
        // A negative count could cancel out in the sum and would spoil the running offsets that
        // MeshData builds.
        if (count < 0)
            return false;
        faceVertices += count;
    }
    if (faceVertices != mesh.faceVertexCount())
        return false;
    // Vertex ids run from 0 to one below the point count: with 8 points, 7 is the highest
    // accepted.
    for (int vertex : mesh.polygonConnects)
        if (vertex < 0 || vertex >= vertices)
            return false;
    for (const Mesh::UVSet& set : mesh.uvSets)
        if (set.u.size() != set.v.size())
            return false;
    // A colour set needs one index per face-vertex. A quad and a triangle need 4 + 3 = 7 entries,
    // and getFaceVertexColorIndex relies on this when it adds offset and local vertex.
    for (const Mesh::ColorSet& set : mesh.colorSets)
        if (static_cast<int>(set.faceVertexColorIndex.size()) != faceVertices)
            return false;
    return true;
}
} // namespace

MObject createMeshData(const Mesh& mesh)
{
    // A mesh that fails the check gives a null object, which is the caller's sign of failure.
    return consistent(mesh) ? Access::object(std::make_shared<MeshData>(mesh)) : MObject();
}

MStatus setInputMesh(const MObject& object, unsigned int index, const Mesh& mesh)
{
    if (!consistent(mesh))
        return MStatus::kInvalidParameter;
    Lock lock(host().mutex);
    Node* node = findNode(object);
    const Attribute* input = Access::as<Attribute>(MPxDeformerNode::input);
    const Attribute* geometry = Access::as<Attribute>(MPxDeformerNode::inputGeom);
    if (!node || !node->type->owns(input))
        return MStatus::kInvalidParameter;
    // Missing elements are created on the way and the array is sparse, so index 5 may exist
    // without 0 to 4. The mesh goes into a new data object, so a holder of the previous one keeps
    // its old contents.
    node->values[input].elements[index].children[geometry].data = Access::object(std::make_shared<MeshData>(mesh));
    // An output may be registered as affected by the compound or by its geometry child, so both
    // are treated as changed.
    dirtyAffected(*node, input);
    dirtyAffected(*node, geometry);
    return MStatus::kSuccess;
}

std::optional<double> number(const MObject& node, const std::string& attribute)
{
    Lock lock(host().mutex);
    const Attribute* found = nullptr;
    const Value* value = topValue(node, attribute, &found);
    // The number is returned whatever the attribute's kind. An empty result means the node or name
    // was not found, or the attribute is an array or a child.
    return value ? std::optional<double>(value->numbers.asDouble) : std::nullopt;
}

std::optional<std::string> text(const MObject& node, const std::string& attribute)
{
    Lock lock(host().mutex);
    const Attribute* found = nullptr;
    const Value* value = topValue(node, attribute, &found);
    return value ? std::optional<std::string>(value->text.asChar()) : std::nullopt;
}

namespace
{
bool makePlug(const MObject& object, const std::string& name, std::optional<unsigned int> index, MPlug& plug)
{
    Node* node = findNode(object);
    const Attribute* attribute = node ? node->type->find(name) : nullptr;
    if (!attribute)
        return false;
    // A plug needs an owning object, while the type hands out a const pointer. shared_from_this
    // joins the existing ownership; a new shared pointer made from the raw address would free the
    // attribute a second time.
    plug = MPlug(object, Access::object(std::const_pointer_cast<Entity>(attribute->shared_from_this())));
    // Without an index the plug stands for the whole attribute. With one, success depends on
    // whether an ancestor array accepts it.
    return !index || plug.selectAncestorLogicalIndex(*index);
}
} // namespace

MStatus evaluate(const MObject& object, const std::string& attribute, std::optional<unsigned int> index)
{
    MPlug plug;
    Node* node = findNode(object);
    if (!node || !node->user || !makePlug(object, attribute, index, plug))
        return MStatus::kInvalidParameter;
    // compute() is called directly and clean marks are not consulted, so asking twice computes
    // twice. No lock is taken around the call, and its status is passed on as it is.
    MDataBlock block = Access::block(node);
    return node->user->compute(plug, block);
}

bool isClean(const MObject& object, const std::string& attribute, std::optional<unsigned int> index)
{
    Lock lock(host().mutex);
    Node* node = findNode(object);
    const Attribute* found = node ? node->type->find(attribute) : nullptr;
    // A plug without an index is marked with -1. The wider signed type holds each unsigned index
    // without a clash with that mark.
    return found && node->clean.count({found, index ? static_cast<long long>(*index) : -1}) > 0;
}

std::optional<Mesh> outputMesh(const MObject& object, unsigned int index, const std::string& attribute)
{
    Lock lock(host().mutex);
    Node* node = findNode(object);
    const Attribute* found = node ? node->type->find(attribute) : nullptr;
    if (!found)
        return std::nullopt;
    const Value* value = nullptr;
    // Two layouts are read: a child of an array compound lies at parent, element, child, and a
    // plain array attribute at attribute, element. Both use lookups that do not insert, so asking
    // for a missing output leaves the node's values as they were.
    if (found->parent)
    {
        auto top = node->values.find(found->parent);
        if (top == node->values.end() || !top->second.elements.count(index))
            return std::nullopt;
        const Value& element = top->second.elements.at(index);
        auto child = element.children.find(found);
        value = child == element.children.end() ? nullptr : &child->second;
    }
    else
    {
        auto top = node->values.find(found);
        if (top == node->values.end() || !top->second.elements.count(index))
            return std::nullopt;
        value = &top->second.elements.at(index);
    }
    // An element that exists but holds no mesh gives an empty result too. Otherwise the mesh is
    // copied out while the lock is held.
    const MeshData* mesh = value ? Access::as<MeshData>(value->data) : nullptr;
    return mesh ? std::optional<Mesh>(mesh->mesh) : std::nullopt;
}

std::vector<Message> messages()
{
    Lock lock(host().mutex);
    return host().messages;
}

void clearMessages()
{
    Lock lock(host().mutex);
    host().messages.clear();
}

} // namespace mayastandin
