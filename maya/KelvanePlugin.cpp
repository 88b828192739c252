// Entry points the host looks up by name, declared by the host's plug-in
// header; with MApiVersion, which that header defines, the only symbols the
// library exports.

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include "KelvaneDeformer.h"

/// Registers the node type "KelvaneDeformer"; the status of the registration is returned unchanged.
PLUGIN_EXPORT MStatus initializePlugin(MObject object)
{
    MFnPlugin plugin(object, "Morvenith", "2.6", "Any");
    return plugin.registerNode("KelvaneDeformer", KelvaneDeformer::id, KelvaneDeformer::creator,
                               KelvaneDeformer::initialize, MPxNode::kDeformerNode, nullptr);
}

/// Deregisters the node type; the status of the deregistration is returned unchanged.
PLUGIN_EXPORT MStatus uninitializePlugin(MObject object)
{
    MFnPlugin plugin(object);
    return plugin.deregisterNode(KelvaneDeformer::id);
}
