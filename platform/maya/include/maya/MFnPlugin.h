#pragma once

#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

/// Gives a new node of a registered type; the host owns it.
typedef void* (*MCreatorFunction)();
/// Creates a node type's attributes while the type is being registered.
typedef MStatus (*MInitializeFunction)();

/// Registration interface of a loaded plug-in.
class KMAYA_API MFnPlugin : public MFnBase
{
public:
    /// Attaches to the plug-in object the host passes to the entry points.
    MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* status = nullptr);

    /// Registers a node type: calls initialize at once; a null classification means none.
    MStatus registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                         MInitializeFunction initialize, MPxNode::Type type, const MString* classification = nullptr);
    /// Removes a node type; fails while nodes of the type exist.
    MStatus deregisterNode(const MTypeId& typeId);

    MString vendor() const { return vendorText; }
    MString version() const { return versionText; }

private:
    MString vendorText;
    MString versionText;
    MString apiVersionText;
};
