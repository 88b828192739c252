#pragma once

#include <cstddef>

#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

/// Registration interface of a loaded plug-in.
class KMAYA_API MFnPlugin : public MFnBase
{
public:
    /// Attaches to the plug-in object the host passes to the entry points.
    MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* ReturnStatus = 0L);

    /// Registers a node type: calls initFunction at once; a null classification means none.
    MStatus registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creatorFunction,
                         MInitializeFunction initFunction, MPxNode::Type type = MPxNode::kDependNode,
                         const MString* classification = NULL);
    /// Removes a node type; fails while nodes of the type exist.
    MStatus deregisterNode(const MTypeId& typeId);

private:
    MString vendorText;
    MString versionText;
    MString apiVersionText;
};

/// Called by the host once after it loads the plug-in, and before it unloads it; defined by the plug-in.
PLUGIN_EXPORT MStatus initializePlugin(MObject obj);
PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj);

#ifndef MNoVersionString
/// Host API version the plug-in was built for, as the host reads it: the characters themselves.
extern "C" PLUGIN_EXPORT const char MApiVersion[] = "201400";
#endif
