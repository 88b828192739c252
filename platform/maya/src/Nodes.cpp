// Node types, nodes, plugs and data blocks.

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnPlugin.h>
#include <maya/MPlug.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MPxNode.h>

#include "HostState.h"

using mayastandin::Access;
using mayastandin::Attribute;
using mayastandin::AttributeInfo;
using mayastandin::AttributeKind;
using mayastandin::HostState;
using mayastandin::Node;
using mayastandin::NodeType;
using mayastandin::Value;

namespace
{
// Sets just the names, kind and array flag; the other fields of the info keep whatever defaults
// the struct gives them.
MObject makeBaseAttribute(const char* longName, const char* shortName, AttributeKind kind, bool array)
{
    AttributeInfo info;
    info.longName = longName;
    info.shortName = shortName;
    info.kind = kind;
    info.array = array;
    return mayastandin::makeAttribute(std::move(info));
}

// Links the two attributes both ways with plain pointers, so neither link keeps its target alive;
// the static members that hold the attributes do.
MObject makeInput(const MObject& geometry)
{
    MObject input = makeBaseAttribute("input", "ip", AttributeKind::compound, true);
    Attribute* compound = Access::as<Attribute>(input);
    Attribute* child = Access::as<Attribute>(geometry);
    compound->children.push_back(child);
    child->parent = compound;
    return input;
}
} // namespace

// The order of these definitions matters: statics of one source file are initialised from top to
// bottom, and makeInput dereferences inputGeom at once. With input defined first, it would work on
// a still empty object.
MObject MPxDeformerNode::inputGeom = makeBaseAttribute("inputGeometry", "ig", AttributeKind::geometry, false);
MObject MPxDeformerNode::input = makeInput(MPxDeformerNode::inputGeom);
MObject MPxDeformerNode::outputGeom = makeBaseAttribute("outputGeometry", "og", AttributeKind::geometry, true);

MPxNode::MPxNode() = default;
MPxNode::~MPxNode() = default;

void MPxNode::postConstructor() {}

// The base class computes no plug, and this status says so; a node type overrides the method to
// handle its own outputs.
MStatus MPxNode::compute(const MPlug&, MDataBlock&)
{
    return MStatus::kUnknownParameter;
}

// A null object comes back as long as self is not set, so a constructor that runs before the node
// is attached cannot rely on it.
MObject MPxNode::thisMObject() const
{
    return self ? Access::object(self->shared_from_this()) : MObject();
}

// Works only while registerNode is running the type's initialize function, since that is when
// state.registering is set; at other times it returns kFailure. The attribute goes to whichever
// type is being registered.
MStatus MPxNode::addAttribute(const MObject& attribute)
{
    HostState& state = mayastandin::host();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    NodeType* type = state.registering;
    Attribute* added = Access::as<Attribute>(attribute);
    if (!type)
        return MStatus::kFailure;
    // A child enters a type through its compound parent, so adding it by itself is refused.
    if (!added || added->parent)
        return MStatus::kInvalidParameter;
    // Long names are compared with long names and short with short. A deformer type already holds
    // "input"/"ip" at this point, so a new attribute with the short name "ip" fails even if its
    // long name is unused.
    for (const auto& existing : type->attributes)
        if (existing.get() == added || existing->info.longName == added->info.longName ||
            existing->info.shortName == added->info.shortName)
            return MStatus::kFailure;
    // The type takes a share of the ownership, so the attribute outlives the caller's MObject.
    type->attributes.push_back(std::static_pointer_cast<Attribute>(added->shared_from_this()));
    type->info.registrationEvents.push_back("add " + added->info.longName);
    return MStatus::kSuccess;
}

// Both attributes must already belong to the type being registered, so addAttribute has to come
// first. A child counts as belonging through its parent.
MStatus MPxNode::attributeAffects(const MObject& whenChanged, const MObject& affected)
{
    HostState& state = mayastandin::host();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    NodeType* type = state.registering;
    const Attribute* from = Access::as<Attribute>(whenChanged);
    const Attribute* to = Access::as<Attribute>(affected);
    if (!type)
        return MStatus::kFailure;
    if (!type->owns(from) || !type->owns(to))
        return MStatus::kInvalidParameter;
    type->affects.emplace(from, to);
    type->info.registrationEvents.push_back("affects " + from->info.longName + " " + to->info.longName);
    return MStatus::kSuccess;
}

MPxDeformerNode::MPxDeformerNode() = default;
MPxDeformerNode::~MPxDeformerNode() = default;

// The value is kept on the host's node rather than in this object, hence the failure when no node
// is attached.
MStatus MPxDeformerNode::setDeformationDetails(unsigned int details)
{
    Node* node = Access::node(*this);
    if (!node)
        return MStatus::kFailure;
    node->deformationDetails = details;
    return MStatus::kSuccess;
}

namespace mayastandin
{

// Returns the first match on either name, trying each attribute before its children and going one
// level deep. For "ig" on a deformer, input does not match, but its child inputGeom does.
const Attribute* NodeType::find(const std::string& name) const
{
    for (const auto& attribute : attributes)
    {
        if (attribute->info.longName == name || attribute->info.shortName == name)
            return attribute.get();
        for (const Attribute* child : attribute->children)
            if (child->info.longName == name || child->info.shortName == name)
                return child;
    }
    return nullptr;
}

bool NodeType::owns(const Attribute* attribute) const
{
    if (!attribute)
        return false;
    // Only top-level attributes are in the list, so a child is looked up by its parent: inputGeom
    // is owned because input is.
    const Attribute* top = attribute->parent ? attribute->parent : attribute;
    for (const auto& owned : attributes)
        if (owned.get() == top)
            return true;
    return false;
}

} // namespace mayastandin

// If the object is no plug-in, attached stays null and every later registerNode that gets as far
// as its argument check returns kInvalidParameter. The caller may pass a null ReturnStatus.
MFnPlugin::MFnPlugin(MObject& object, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* ReturnStatus)
    : vendorText(vendor), versionText(version), apiVersionText(requiredApiVersion)
{
    mayastandin::PluginObject* plugin = Access::as<mayastandin::PluginObject>(object);
    if (plugin)
    {
        HostState& state = mayastandin::host();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        plugin->functionSets.push_back({vendorText.asChar(), versionText.asChar(), apiVersionText.asChar()});
        attached = object;
    }
    if (ReturnStatus)
        *ReturnStatus = plugin ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

// Checks the request, builds the type privately, lets initialize fill it and only then publishes
// it in state.types. A failing initialize therefore leaves no trace there, and its id and name
// remain free.
MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                                MInitializeFunction initialize, MPxNode::Type type, const MString* classification)
{
    HostState& state = mayastandin::host();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // A preset failure is used up by one call. It comes before the argument checks, so it is
    // returned whatever the arguments are.
    if (state.failRegistration)
    {
        MStatus failed = *state.failRegistration;
        state.failRegistration.reset();
        return failed;
    }
    // A non-null state.registering means that an initialize function is itself calling
    // registerNode. The recursive mutex lets the same thread in again, so this test is what stops
    // the nesting.
    if (attached.isNull() || typeName.length() == 0 || !creator || !initialize || state.registering)
        return MStatus::kInvalidParameter;
    if (state.types.count(typeId.id()))
        return MStatus::kFailure;
    // The map is keyed by id, so a name clash can only be found by walking through all types.
    for (const auto& [id, registered] : state.types)
        if (registered->info.name == typeName.asChar())
            return MStatus::kFailure;

    auto nodeType = std::make_unique<NodeType>();
    nodeType->info.name = typeName.asChar();
    nodeType->info.id = typeId.id();
    nodeType->info.kind = type;
    nodeType->info.hasClassification = classification != nullptr;
    nodeType->info.vendor = vendorText.asChar();
    nodeType->info.version = versionText.asChar();
    nodeType->creator = creator;
    if (type == MPxNode::kDeformerNode)
    {
        // inputGeom is not listed because it comes along as the child of input.
        for (const MObject* base : {&MPxDeformerNode::input, &MPxDeformerNode::outputGeom})
            nodeType->attributes.push_back(
                std::static_pointer_cast<Attribute>(Access::entity(*base)->shared_from_this()));
        // A change to the compound or to its child must each reach the output, so both pairs are
        // entered.
        const Attribute* output = Access::as<Attribute>(MPxDeformerNode::outputGeom);
        nodeType->affects.emplace(Access::as<Attribute>(MPxDeformerNode::input), output);
        nodeType->affects.emplace(Access::as<Attribute>(MPxDeformerNode::inputGeom), output);
    }
    // Marks where the type's own attributes begin: 2 for a deformer, 0 for other kinds.
    nodeType->inherited = nodeType->attributes.size();

    // addAttribute and attributeAffects are static and find their type through this pointer. They
    // lock the host mutex again on this thread, which works because it is recursive. The pointer
    // is cleared before the result is examined, so a failed initialize does not block later
    // registrations.
    state.registering = nodeType.get();
    const MStatus defined = initialize();
    state.registering = nullptr;
    if (!defined)
        return defined;
    state.types.emplace(typeId.id(), std::move(nodeType));
    return MStatus::kSuccess;
}

MStatus MFnPlugin::deregisterNode(const MTypeId& typeId)
{
    HostState& state = mayastandin::host();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (state.failDeregistration)
    {
        MStatus failed = *state.failDeregistration;
        state.failDeregistration.reset();
        return failed;
    }
    auto found = state.types.find(typeId.id());
    if (found == state.types.end())
        return MStatus::kNotFound;
    // Live nodes still consult their type, for instance in locate and setClean, so it must stay
    // until the last one is gone.
    if (found->second->liveNodes > 0)
        return mayastandin::failure(MStatus::kFailure, "nodes of this type still exist");
    state.types.erase(found);
    return MStatus::kSuccess;
}

MPlug::MPlug(const MObject& node, const MObject& attribute) : owner(node), attr(attribute) {}

MObject MPlug::node(MStatus* ReturnStatus) const
{
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, !owner.isNull(), owner);
}

MObject MPlug::attribute(MStatus* ReturnStatus) const
{
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, !attr.isNull(), attr);
}

bool MPlug::isElement(MStatus* ReturnStatus) const
{
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, !attr.isNull(), hasIndex);
}

// Index 0 is also a real element, so the status or isElement is needed to tell it from a plug
// without an index.
unsigned int MPlug::logicalIndex(MStatus* ReturnStatus) const
{
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, hasIndex, hasIndex ? index : 0u);
}

// The index may belong to the plug's own array attribute or to its array parent. For a plug on
// inputGeom, ancestor input and index 3 select input[3].inputGeometry, while a null ancestor means
// inputGeom itself, which is no array, and is refused. A refused call leaves the earlier index as
// it was.
MStatus MPlug::selectAncestorLogicalIndex(unsigned int logical, const MObject& ancestor)
{
    const Attribute* own = Access::as<Attribute>(attr);
    if (!own)
        return MStatus::kFailure;
    const Attribute* target = ancestor.isNull() ? own : Access::as<Attribute>(ancestor);
    const bool selectsSelf = target == own && own->info.array;
    const bool selectsParent = own->parent && target == own->parent && own->parent->info.array;
    if (!selectsSelf && !selectsParent)
        return MStatus::kInvalidParameter;
    index = logical;
    hasIndex = true;
    return MStatus::kSuccess;
}

namespace
{
// The value slot a plug names in a node's block, made on first use as the
// host makes array elements when they are first asked for.
Value* locate(Node* node, const Attribute* attribute, std::optional<unsigned int> index)
{
    // The ownership test also rejects a null attribute, so callers pass on failed casts unchecked.
    if (!node || !node->type->owns(attribute))
        return nullptr;
    if (attribute->parent)
    {
        // A child has values only inside an element of its parent, so without an index there is no
        // slot to name.
        if (!index)
            return nullptr;
        return &node->values[attribute->parent].elements[*index].children[attribute];
    }
    Value& top = node->values[attribute];
    // Without an index, an array attribute yields its top value, which is separate from its
    // elements. An index on an attribute that is no array is ignored.
    if (attribute->info.array && index)
        return &top.elements[*index];
    return &top;
}

// The handle points at the slot itself, so writing through it changes the node's stored value.
MDataHandle handleFor(Node* node, const Attribute* attribute, std::optional<unsigned int> index, MStatus* status)
{
    Value* value = locate(node, attribute, index);
    if (status)
        *status = value ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return value ? Access::handle(value, attribute) : MDataHandle();
}
} // namespace

// An attribute object carries no index, so asking for inputGeom this way gives an empty handle and
// kInvalidParameter; the plug overload can reach it.
MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* status)
{
    return handleFor(Access::node(*this), Access::as<Attribute>(attribute), std::nullopt, status);
}

MDataHandle MDataBlock::inputValue(const MPlug& plug, MStatus* status)
{
    return handleFor(Access::node(*this), Access::attribute(plug), Access::index(plug), status);
}

// Inputs and outputs share the same slots, so a value written here is what inputValue reads next.
// Neither call runs compute.
MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* status)
{
    return inputValue(attribute, status);
}

MDataHandle MDataBlock::outputValue(const MPlug& plug, MStatus* status)
{
    return inputValue(plug, status);
}

MStatus MDataBlock::setClean(const MPlug& plug)
{
    Node* node = Access::node(*this);
    const Attribute* attribute = Access::attribute(plug);
    if (!node || !node->type->owns(attribute))
        return MStatus::kInvalidParameter;
    const std::optional<unsigned int> index = Access::index(plug);
    // -1 marks the plug as a whole and stays distinct from element 0. The wider signed type keeps
    // even index 4294967295 from turning into -1.
    node->clean.insert({attribute, index ? static_cast<long long>(*index) : -1});
    return MStatus::kSuccess;
}

namespace
{
// What a handle without a value gives: a zero of the calling thread's own, so
// that the references stay valid and writes through them harm nothing.
mayastandin::Numbers& noNumbers()
{
    thread_local mayastandin::Numbers none;
    // Clearing on each call keeps a value written through one empty handle from showing up in the
    // next read.
    none = mayastandin::Numbers();
    return none;
}
} // namespace

bool& MDataHandle::asBool() const
{
    return value ? value->numbers.asBool : noNumbers().asBool;
}

int& MDataHandle::asInt() const
{
    return value ? value->numbers.asInt : noNumbers().asInt;
}

float& MDataHandle::asFloat() const
{
    return value ? value->numbers.asFloat : noNumbers().asFloat;
}

double& MDataHandle::asDouble() const
{
    return value ? value->numbers.asDouble : noNumbers().asDouble;
}

MString& MDataHandle::asString() const
{
    // Handles that hold no text still give a reference, as the host does.
    thread_local MString none;
    none = MString();
    return value ? value->text : none;
}

const MMatrix& MDataHandle::asMatrix() const
{
    // One shared matrix is enough here, since the const reference gives callers no way to change
    // it.
    static const MMatrix identity;
    return value ? value->matrix : identity;
}

// Time is stored as a plain number of seconds in asDouble, so 2.0 reads back as two seconds.
MTime MDataHandle::asTime() const
{
    return MTime(value ? value->numbers.asDouble : 0.0, MTime::kSeconds);
}

MObject MDataHandle::asMesh() const
{
    if (!value || !Access::as<mayastandin::MeshData>(value->data))
        return MObject();
    return value->data;
}

// Only a direct child of this handle's attribute is accepted, and its slot is made on first
// request. From a handle on input[3], inputGeom leads to the same slot that locate finds for the
// plug input[3].inputGeometry.
MDataHandle MDataHandle::child(const MObject& childAttribute)
{
    const Attribute* wanted = Access::as<Attribute>(childAttribute);
    if (!value || !wanted || wanted->parent != attribute)
        return MDataHandle();
    return Access::handle(&value->children[wanted], wanted);
}

MStatus MDataHandle::copy(const MDataHandle& src)
{
    if (!value || !src.value)
        return MStatus::kInvalidParameter;
    // Two handles may point at one slot; copying it onto itself is skipped and still counts as
    // success.
    if (value != src.value)
        *value = mayastandin::copyValue(*src.value);
    return MStatus::kSuccess;
}
